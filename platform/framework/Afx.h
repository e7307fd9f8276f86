// Everything the window program uses of the window API, declared once for
// every window layer (platform/framework/WindowLayer.h).
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/framework/App.h"
#include "platform/framework/Application.h"
#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Dialog.h"
#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/framework/Gdi.h"
#include "platform/framework/Object.h"
#include "platform/framework/Resources.h"
#include "platform/framework/View.h"
#include "platform/framework/WinDefs.h"
#include "platform/framework/Wnd.h"
