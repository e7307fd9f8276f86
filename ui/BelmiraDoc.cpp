#include "ui/BelmiraDoc.h"

IMPLEMENT_DYNCREATE(CBelmiraDoc, CDocument)

BEGIN_MESSAGE_MAP(CBelmiraDoc, CDocument)
END_MESSAGE_MAP()

CBelmiraDoc::CBelmiraDoc() = default;

CBelmiraDoc::~CBelmiraDoc() = default;

BOOL CBelmiraDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

// The tuner stores no state, so there is nothing to write or read.
void CBelmiraDoc::Serialize(CArchive& /*ar*/) {}
