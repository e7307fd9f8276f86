// Everything the window program uses of the window layer.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/win32/App.h"
#include "platform/win32/Application.h"
#include "platform/win32/CString.h"
#include "platform/win32/CmdTarget.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialog.h"
#include "platform/win32/Document.h"
#include "platform/win32/Frame.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Object.h"
#include "platform/win32/Resources.h"
#include "platform/win32/View.h"
#include "platform/win32/WinDefs.h"
#include "platform/win32/Wnd.h"
