// Everything the window program uses of the window layer.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/qt/App.h"
#include "platform/qt/Application.h"
#include "platform/qt/CString.h"
#include "platform/qt/CmdTarget.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Document.h"
#include "platform/qt/Frame.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/Object.h"
#include "platform/qt/Resources.h"
#include "platform/qt/View.h"
#include "platform/qt/WinDefs.h"
#include "platform/qt/Wnd.h"
