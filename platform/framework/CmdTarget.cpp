/*
 * Finds handlers in chained message maps, calls them, and derives from the same lookup how a
 * command's menu item or button should look. FindEntry starts at the map the virtual GetMessageMap
 * returns and follows the base links. OnCmdMsg then calls the handler as its signature tag says,
 * while QueryCommandState uses OnCmdMsg first to let an update handler fill a CCmdUI and, if that
 * fails, to probe for a command handler.
 */
#include "platform/framework/CmdTarget.h"

const CRuntimeClass CCmdTarget::classCCmdTarget = {
    "CCmdTarget", static_cast<int>(sizeof(CCmdTarget)), nullptr, &CObject::classCObject};

const CRuntimeClass* CCmdTarget::GetRuntimeClass() const {
    return &classCCmdTarget;
}

void CCmdUI::Enable(BOOL on) {
    enableSet = true;
    enabled = on != FALSE;
}

void CCmdUI::SetCheck(int check) {
    checkSet = true;
    checkState = check;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {0, 0, 0, platform::HandlerSig::End, {.pfnVoid = nullptr}}};
    // The null base link ends the walk in FindEntry.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The loop has no count, so each table must finish with an End entry.
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != platform::HandlerSig::End;
             ++e) {
            // The first match wins, so a derived class's entry hides a base's entry for the same
            // triple.
            if (e->nMessage == message && e->nCode == code && e->nID == id) return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!e) return FALSE;
    if (info) {
        info->pTarget = this;
        return TRUE;
    }
    // The tag tells which union member is valid; the signatures not listed here hold CWnd member
    // pointers.
    switch (e->nSig) {
        case platform::HandlerSig::Void:
            (this->*(e->pfn.pfnVoid))();
            return TRUE;
        case platform::HandlerSig::CmdUI:
            if (!extra) return FALSE;
            (this->*(e->pfn.pfnCmdUI))(static_cast<CCmdUI*>(extra));
            return TRUE;
        default:
            return FALSE;
    }
}

namespace platform {

CommandState QueryCommandState(CCmdTarget& target, UINT id, UINT index) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.m_nIndex = index;
    CommandState state;
    if (target.OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr)) {
        if (ui.enableSet) state.enabled = ui.enabled;
        // Just 1 counts as checked: SetCheck(2) reports false.
        if (ui.checkSet) state.checked = ui.checkState == 1;
        return state;
    }
    AFX_CMDHANDLERINFO info{};
    state.enabled = target.OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, &info) != FALSE;
    return state;
}

}  // namespace platform
