// The program's start: only the window program links this, since it needs the
// program's own resources and application object.
#include <cstdio>

#include "platform/framework/App.h"
#include "platform/framework/AppNames.h"
#include "platform/framework/Application.h"
#include "platform/framework/Resources.h"

namespace platform {

int RunApplication(int argc, char** argv) {
    ApplicationScope scope(argc, argv);
    RegisterProgramResources();
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr, "%s: no application object\n", argc > 0 ? argv[0] : "program");
        return 1;
    }
    ApplyExecutableNames();
    if (!app->InitInstance()) {
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        ProcessEvents();
        return app->ExitInstance();
    }
    const int code = app->Run();
    ProcessEvents();
    return code;
}

}  // namespace platform
