// Everything the window program uses of the window layer.
#pragma once

#include "Application.h"
#include "Dialog.h"
#include "Frame.h"
#include "Gdi.h"
#include "View.h"
#include "platform/framework/WinDefs.h"
#include "Wnd.h"
#include "platform/core/MessageBox.h"
#include "platform/framework/App.h"
#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/Object.h"
#include "platform/framework/Resources.h"
