/*
 * Supplies document defaults: a new document runs DeleteContents, then is marked unmodified;
 * Serialize transfers nothing.
 */
#include "platform/framework/Document.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
END_MESSAGE_MAP()

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}
