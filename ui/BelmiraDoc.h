// The document of the single-document architecture. The tuner keeps nothing
// in it: it exists because the framework needs one, and since nothing ever
// marks it modified, closing the window never asks to save.
#pragma once

#include "Afx.h"

class CBelmiraDoc : public CDocument {
    DECLARE_DYNCREATE(CBelmiraDoc)

public:
    CBelmiraDoc();
    ~CBelmiraDoc() override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    DECLARE_MESSAGE_MAP()
};
