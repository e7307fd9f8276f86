// The document of the single-document architecture and the archive it is
// saved to and loaded from.
#pragma once

#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"

// Carries just the direction of a transfer, fixed at construction, so that one Serialize can serve
// both saving and loading.
class CArchive {
public:
    enum Mode { load = 1, store = 0 };
    explicit CArchive(Mode m) : mode(m) {}
    BOOL IsStoring() const { return mode == store ? TRUE : FALSE; }
    BOOL IsLoading() const { return mode == load ? TRUE : FALSE; }

private:
    Mode mode;
};

// Keeps the title and the modified flag; contents belong to derived classes, which override
// DeleteContents and Serialize.
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    ~CDocument() override = default;
    virtual BOOL OnNewDocument();
    virtual void Serialize(CArchive& ar);
    virtual void DeleteContents() {}
    BOOL IsModified() const { return modified ? TRUE : FALSE; }
    void SetModifiedFlag(BOOL value = TRUE) { modified = value != FALSE; }
    const CString& GetTitle() const { return title; }
    // Null text gives an empty title through CString's assignment.
    virtual void SetTitle(LPCSTR text) { title = text; }

protected:
    CDocument() = default;
    DECLARE_MESSAGE_MAP()

private:
    bool modified = false;
    CString title;
};
