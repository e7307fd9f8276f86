/*
 * Builds a small document/view application in memory and starts it for each test. The fixture
 * first registers strings, menu, toolbar, pictures and form template, because the frame and view
 * look them up by number while they are being created. Application start then runs InitInstance,
 * which makes the document, frame and view through one document template. Commands change plain
 * fields of the view, and the update handlers turn those fields into check marks and enabled
 * states. The view announces itself through a static pointer, which the fixture reads once the
 * start is over.
 */
#include "tests/platform/window/TestApp.h"

#include <cstdint>

#include "platform/core/Cp932.h"
#include "tests/platform/window/WindowHarness.h"

namespace testwin {
namespace {

using platform::ControlKind;
using platform::DialogItem;

// As the resource compiler makes a template's controls.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
using platform::MenuItem;

// The literals here are UTF-8, while the resources hold code page 932 bytes. Plain ASCII texts
// such as "gated" are the same in both and go in without this call.
std::string Sjis(const char* utf8) {
    return platform::Utf8ToCp932(utf8);
}

// Appends the lowest byte first: 54 with size 4 gives 54, 0, 0, 0. The size must not exceed 4,
// since a 32-bit value cannot be shifted by 32 or more.
void PutLittleEndian(platform::ImageBytes& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The toolbar's images: blue, red, green, yellow and magenta squares on the
// light grey that stands for the button's face.
COLORREF StripPixel(int x, int y) {
    // Indexed by x / 16, so the strip may be at most 5 * 16 = 80 pixels wide; x = 79 gives the
    // last entry, 4.
    static constexpr COLORREF kColours[] = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0),
                                            RGB(255, 255, 0), RGB(255, 0, 255)};
    const int inImage = x % 16;
    // In each image, columns 2 to 13 and rows 2 to 12 are coloured and the rest is the grey
    // margin. For example x = 18 is column 2 of the second image, hence red.
    if (inImage < 2 || inImage >= 14 || y < 2 || y >= 13) return RGB(192, 192, 192);
    return kColours[x / 16];
}

COLORREF Black(int, int) {
    return RGB(0, 0, 0);
}

}  // namespace

platform::ImageBytes Bitmap(int width, int height, COLORREF (*pixel)(int x, int y)) {
    // 24 bits per pixel, rows bottom-up, each padded to four bytes.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    // A width of 5 needs 15 bytes and is padded to 16. Widths of 80 and 32 give 240 and 96 bytes,
    // which need no padding.
    const auto imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    platform::ImageBytes bytes = {'B', 'M'};
    // File size: 14 bytes of file header, 40 of info header, then the pixels. A 32 x 32 picture
    // takes 54 + 3072 = 3126 bytes.
    PutLittleEndian(bytes, 14 + 40 + imageBytes, 4);
    PutLittleEndian(bytes, 0, 4);
    // Where the pixels begin, counted from the start of the file.
    PutLittleEndian(bytes, 14 + 40, 4);
    PutLittleEndian(bytes, 40, 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(width), 4);
    // A positive height declares the rows bottom-up, so the loop below has to start with the last
    // row.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 24, 2);
    PutLittleEndian(bytes, 0, 4);  // no compression
    PutLittleEndian(bytes, imageBytes, 4);
    PutLittleEndian(bytes, 2835, 4);  // 72 per inch
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 0, 4);
    PutLittleEndian(bytes, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixel(x, y);
            // BMP stores blue, green, red, the reverse of the argument order of RGB().
            bytes.push_back(GetBValue(c));
            bytes.push_back(GetGValue(c));
            bytes.push_back(GetRValue(c));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad) bytes.push_back(0);
    }
    return bytes;
}

void RegisterResources() {
    using R = platform::ResourceRegistry;
    R::AddString(kMainResource, Sjis("Test Frame"));
    // As in MFC, the part before the first newline is the prompt and the part after it the
    // tooltip. These two cover an empty prompt and a third part that belongs to neither.
    R::AddString(ID_MODE_A, Sjis("\nモードＡ"));
    R::AddString(ID_MODE_B, Sjis("prompt\nモードＢ\nrest"));
    R::AddString(61446, Sjis("メモリ・アロケートに失敗しました。"));

    // Mode A carries a check mark from the start, which agrees with a new view's mode 0. Later
    // marks come from the update handlers when the popup opens.
    R::AddMenu(
        kMainResource,
        {{MenuItem::Popup(Sjis("ファイル"), {MenuItem::Command(ID_APP_EXIT, Sjis("終了"))}),
          MenuItem::Popup(
              Sjis("設定"),
              {MenuItem::Command(ID_MODE_A, Sjis("Ａ"), true),
               MenuItem::Command(ID_MODE_B, Sjis("Ｂ")), MenuItem::Separator(),
               MenuItem::Command(ID_GATED, "gated"), MenuItem::Command(ID_FRAME_CMD, "frame"),
               MenuItem::Command(ID_APP_CMD, "app"), MenuItem::Command(ID_UNHANDLED, "none"),
               // Greyed by the resource.
               MenuItem{MenuItem::Type::Command, ID_CHECK_ONLY, "check only", false, true, {}}}),
          MenuItem::Popup(Sjis("ヘルプ"), {MenuItem::Command(ID_HELP_CMD, Sjis("目次"))})}});

    // The order must match the kButton... indexes in the header. The 0 makes a separator, which
    // uses no image, so six entries go with five pictures.
    R::AddToolBar(kMainResource,
                  {1, 16, 15, {ID_MODE_A, ID_MODE_B, 0, ID_GATED, ID_FRAME_CMD, ID_UNHANDLED}});
    R::AddBitmap(kMainResource, Bitmap(5 * 16, 15, StripPixel));
    R::AddIcon(kMainResource, {Bitmap(32, 32, Black)});

    // Positions and sizes are in dialog units, which scale with the font, so they are not the
    // pixels that the drawing tests use.
    platform::DialogTemplate form;
    form.caption = "";
    form.x = 0;
    form.y = 0;
    form.cx = 177;
    form.cy = 164;
    form.style = WS_CHILD | DS_SETFONT;
    form.fontName = Sjis("ＭＳ Ｐゴシック");
    form.fontPointSize = 9;
    form.items = {
        DialogItem{ControlKind::PushButton, IDC_GO, Sjis("クリックで動作開始！"), 4, 4, 96, 60,
                   kChild | WS_TABSTOP},
        DialogItem{ControlKind::Edit, IDC_RESULT, "", 68, 116, 76, 12,
                   kChild | ES_READONLY | WS_BORDER | ES_AUTOHSCROLL},
        DialogItem{ControlKind::Static, IDC_LABEL, Sjis("6E"), 32, 68, 8, 8, kChild | SS_LEFT},
        DialogItem{ControlKind::Static, -1, Sjis("+40(高い)"), 148, 4, 29, 8, kChild | SS_LEFT},
        DialogItem{ControlKind::Static, -1, Sjis("±9(OK!)"), 148, 48, 28, 12,
                   kChild | SS_LEFT | SS_CENTERIMAGE},
        DialogItem{ControlKind::Static, -1, "[cent]", 148, 104, 20, 8, kChild | SS_RIGHT},
    };
    R::AddDialog(kFormTemplate, form);
}

// ---- document ----

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
END_MESSAGE_MAP()

// ---- view ----

IMPLEMENT_DYNCREATE(CTestView, CFormView)

BEGIN_MESSAGE_MAP(CTestView, CFormView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_GO, &CTestView::OnGo)
ON_COMMAND(ID_MODE_A, &CTestView::OnModeA)
ON_COMMAND(ID_MODE_B, &CTestView::OnModeB)
ON_UPDATE_COMMAND_UI(ID_MODE_A, &CTestView::OnUpdateModeA)
ON_UPDATE_COMMAND_UI(ID_MODE_B, &CTestView::OnUpdateModeB)
ON_COMMAND(ID_GATED, &CTestView::OnGated)
ON_UPDATE_COMMAND_UI(ID_GATED, &CTestView::OnUpdateGated)
ON_UPDATE_COMMAND_UI(ID_CHECK_ONLY, &CTestView::OnUpdateCheckOnly)
END_MESSAGE_MAP()

CTestView::CTestView() : CFormView(kFormTemplate) {}

CTestView::~CTestView() {
    // Cleared only when it still points here, so that destroying an old view cannot wipe out a
    // newer one's entry.
    if (current == this) current = nullptr;
}

LRESULT CTestView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only recorded, not consumed: the base class still gets the message and dispatches it through
    // the map.
    if (message == WM_TEST_POST) posted.push_back(lParam);
    return CFormView::WindowProc(message, wParam, lParam);
}

void CTestView::OnDraw(CDC* dc) {
    // Tests compare this count to tell a real repaint by OnDraw from one that merely restores the
    // picture.
    ++drawCount;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(&kIdleMark);
    // The old objects go back before the local pen and brush are destroyed, because a GDI object
    // must not be deleted while it is selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

int CTestView::OnCreate(LPCREATESTRUCT cs) {
    // Passing on -1 makes the window's creation fail; `current` is then left as it was.
    if (CFormView::OnCreate(cs) == -1) return -1;
    current = this;
    return 0;
}

void CTestView::OnDestroy() {
    CFormView::OnDestroy();
    // Counts destroyed windows, not objects; `current` stays set until the destructor runs.
    ++destroyCalls;
}

void CTestView::OnGo() {
    ++goClicks;
}
void CTestView::OnModeA() {
    mode = 0;
}
void CTestView::OnModeB() {
    mode = 1;
}
void CTestView::OnUpdateModeA(CCmdUI* ui) {
    // Leaves Enable uncalled, so the item keeps its enabled state. The tests of the update rule
    // depend on that.
    ui->SetCheck(mode == 0 ? 1 : 0);
}
void CTestView::OnUpdateModeB(CCmdUI* ui) {
    ui->SetCheck(mode == 1 ? 1 : 0);
}
void CTestView::OnUpdateGated(CCmdUI* ui) {
    ui->Enable(gate ? TRUE : FALSE);
}
void CTestView::OnUpdateCheckOnly(CCmdUI* ui) {
    ui->SetCheck(checkOnly ? 1 : 0);
}

// ---- frame ----

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_FRAME_CMD, &CTestFrame::OnFrameCommand)
ON_COMMAND(ID_HELP_CMD, &CFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

LRESULT CTestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Counted before dispatch, so a command that nothing handles counts as well.
    if (message == WM_COMMAND) ++commandMessages;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CTestFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Set after the base class has run, so that these values replace whatever it chose.
    cs.cx = 320;
    cs.cy = 320;
    cs.style = 0x008A0000;
    return TRUE;
}

int CTestFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // Lets a test make the frame's creation fail after the base part has succeeded.
    if (failToolbar) return -1;
    if (!toolBar.CreateEx(this, 0, 0x50002814, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(kMainResource)) {
        return -1;
    }
    // Has to follow LoadToolBar, which creates the buttons. Item 0 is mode A, the only one given
    // the check-group style here.
    toolBar.SetButtonStyle(0, TBBS_CHECKGROUP);
    return 0;
}

// ---- application ----

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APP_CMD, &CTestApp::OnAppCommand)
END_MESSAGE_MAP()

BOOL CTestApp::InitInstance() {
    AfxEnableControlContainer();
    AddDocTemplate(new CSingleDocTemplate(kMainResource, RUNTIME_CLASS(CTestDoc),
                                          RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
    // Without arguments this stands for a new file, so ProcessShellCommand creates document, frame
    // and view. Only then is m_pMainWnd there to be shown.
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void AppTest::SetUp() {
    RegisterResources();
    // The flag is static and would otherwise carry over from an earlier test.
    CTestFrame::failToolbar = false;
    // The application object must exist before StartApplication is called.
    app = std::make_unique<CTestApp>();
    ASSERT_TRUE(platform::StartApplication());
    platform::ProcessEvents();
    frame = dynamic_cast<CTestFrame*>(AfxGetMainWnd());
    view = CTestView::current;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(view, nullptr);
}

void AppTest::TearDown() {
    // The window closes while the application object still exists. A test may already have closed
    // it, so this call can come a second time.
    platform::CloseMainWindow();
    app.reset();
}

}  // namespace testwin
