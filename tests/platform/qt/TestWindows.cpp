/*
 * Builds the small application that the tests run against, with its resources made in code instead
 * of read from files. AppTest::SetUp registers the resources, creates the application object and
 * starts it; InitInstance then opens a document, which brings up the frame and the view. The view
 * publishes itself through a static pointer, and that is how the fixture finds it. The handlers
 * mostly bump counters or set flags that tests read afterwards. TearDown closes the window before
 * it destroys the application.
 */
#include "TestWindows.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/qt/Cp932Qt.h"

namespace testwin {
namespace {

using platform::ControlKind;
using platform::DialogItem;
using platform::MenuItem;

// Returns the picture as the bytes of an image file, written to memory through the buffer.
platform::ImageBytes Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return platform::ImageBytes(bytes.begin(), bytes.end());
}

// Resource strings are held in code page 932, while the literals here are UTF-8.
std::string Sjis(const char* utf8) {
    return platform::Utf8ToCp932(utf8);
}

}  // namespace

// Must run before the application starts, because the document template and the form view refer to
// these entries by number.
void RegisterResources() {
    using R = platform::ResourceRegistry;
    R::AddString(kMainResource, Sjis("Test Frame"));
    R::AddString(ID_MODE_A, Sjis("\nモードＡ"));
    // Newlines divide a command string: the prompt comes first, then the tooltip. The string above
    // has an empty prompt; this one also has a third part after the tooltip.
    R::AddString(ID_MODE_B, Sjis("prompt\nモードＢ\nrest"));
    R::AddString(61446, Sjis("メモリ・アロケートに失敗しました。"));

    // The commands end at different handlers, which exercises the routing: the modes and ID_GATED
    // in the view, ID_FRAME_CMD in the frame, ID_APP_CMD in the application. No message map here
    // has an entry for ID_UNHANDLED.
    R::AddMenu(
        kMainResource,
        {{MenuItem::Popup(Sjis("ファイル"), {MenuItem::Command(ID_APP_EXIT, Sjis("終了"))}),
          MenuItem::Popup(
              Sjis("設定"),
              {MenuItem::Command(ID_MODE_A, Sjis("Ａ"), true),
               MenuItem::Command(ID_MODE_B, Sjis("Ｂ")), MenuItem::Separator(),
               MenuItem::Command(ID_GATED, "gated"), MenuItem::Command(ID_FRAME_CMD, "frame"),
               MenuItem::Command(ID_APP_CMD, "app"), MenuItem::Command(ID_UNHANDLED, "none")}),
          MenuItem::Popup(Sjis("ヘルプ"), {MenuItem::Command(ID_HELP_CMD, Sjis("目次"))})}});

    R::AddToolBar(kMainResource, {1, 16, 15, {ID_MODE_A, ID_MODE_B, 0, ID_GATED}});
    // Three images of 16 by 15 side by side, one for each non-zero id above; the 0 is a gap and
    // has no image. The coloured blocks therefore start at 2, 18 and 34.
    QImage strip(48, 15, QImage::Format_RGB32);
    strip.fill(QColor(192, 192, 192));
    QPainter p(&strip);
    p.fillRect(2, 2, 12, 11, Qt::blue);
    p.fillRect(18, 2, 12, 11, Qt::red);
    p.fillRect(34, 2, 12, 11, Qt::green);
    // Painting has to be finished before the strip is encoded.
    p.end();
    R::AddBitmap(kMainResource, Encode(strip, "BMP"));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::black);
    R::AddIcon(kMainResource, {Encode(icon, "PNG")});

    platform::DialogTemplate form;
    form.caption = "";
    form.x = 0;
    form.y = 0;
    form.cx = 177;
    form.cy = 164;
    form.style = WS_CHILD | DS_SETFONT;
    form.fontName = Sjis("ＭＳ Ｐゴシック");
    form.fontPointSize = 9;
    // Only the first three items can be looked up by id; the remaining labels share -1.
    form.items = {
        DialogItem{ControlKind::PushButton, IDC_GO, Sjis("クリックで動作開始！"), 4, 4, 96, 60,
                   WS_TABSTOP},
        DialogItem{ControlKind::Edit, IDC_RESULT, "", 68, 116, 76, 12,
                   ES_READONLY | WS_BORDER | ES_AUTOHSCROLL},
        DialogItem{ControlKind::Static, IDC_LABEL, Sjis("6E"), 32, 68, 8, 8, SS_LEFT},
        DialogItem{ControlKind::Static, -1, Sjis("+40(高い)"), 148, 4, 29, 8, SS_LEFT},
        DialogItem{ControlKind::Static, -1, Sjis("±9(OK!)"), 148, 48, 28, 12,
                   SS_LEFT | SS_CENTERIMAGE},
        DialogItem{ControlKind::Static, -1, "[cent]", 148, 104, 20, 8, SS_RIGHT},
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
END_MESSAGE_MAP()

CTestView::CTestView() : CFormView(kFormTemplate) {}

CTestView::~CTestView() {
    // Only the view that is current clears the pointer, so destroying an older view leaves a newer
    // one in place.
    if (current == this) current = nullptr;
}

LRESULT CTestView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Records the value and still lets the base class handle the message.
    if (message == WM_TEST_POST) posted.push_back(lParam);
    return CFormView::WindowProc(message, wParam, lParam);
}

void CTestView::OnDraw(CDC* dc) {
    ++drawCount;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(&kIdleMark);
    // The pen and brush are locals, so the old objects go back into the context before these two
    // are destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

int CTestView::OnCreate(LPCREATESTRUCT cs) {
    if (CFormView::OnCreate(cs) == -1) return -1;
    // Set only once the base class has succeeded, so a view whose creation failed there is never
    // published.
    current = this;
    return 0;
}

void CTestView::OnDestroy() {
    CFormView::OnDestroy();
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
    ui->SetCheck(mode == 0 ? 1 : 0);
}
void CTestView::OnUpdateModeB(CCmdUI* ui) {
    ui->SetCheck(mode == 1 ? 1 : 0);
}
void CTestView::OnUpdateGated(CCmdUI* ui) {
    ui->Enable(gate ? TRUE : FALSE);
}

// ---- frame ----

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_FRAME_CMD, &CTestFrame::OnFrameCommand)
ON_COMMAND(ID_HELP_CMD, &CFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

BOOL CTestFrame::PreCreateWindow(CREATESTRUCT& cs) {
    // The base class fills in its defaults first; the size and style below then replace them.
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.cx = 320;
    cs.cy = 320;
    cs.style = 0x008A0000;
    return TRUE;
}

int CTestFrame::OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    // Lets a test make window creation fail on purpose, since -1 from OnCreate refuses the window.
    if (failToolbar) return -1;
    if (!toolBar.CreateEx(this, 0, 0x50002814, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(kMainResource)) {
        return -1;
    }
    // Takes the button's position, not its command id; only the first button is changed here.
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
    CCommandLineInfo info;
    ParseCommandLine(info);
    // The frame and view come into being here, so m_pMainWnd may be used only after this succeeds.
    if (!ProcessShellCommand(info)) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

COLORREF ScreenPixel(QWidget* widget, int x, int y) {
    // Grabbing renders the widget afresh. The coordinates index the image directly, so they match
    // widget coordinates at one device pixel per pixel.
    const QImage image = widget->grab().toImage();
    const QColor c = image.pixelColor(x, y);
    return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()),
               static_cast<BYTE>(c.blue()));
}

}  // namespace testwin

#include <QEventLoop>
#include <QTimer>

namespace testwin {

void RunEventLoopFor(int milliseconds) {
    QEventLoop loop;
    // The timer is tied to the loop, which it ends; exec() handles events until then.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void AppTest::SetUp() {
    RegisterResources();
    // The flag is static and would otherwise carry over from an earlier test.
    CTestFrame::failToolbar = false;
    app = std::make_unique<CTestApp>();
    ASSERT_TRUE(platform::StartApplication());
    platform::ProcessEvents();
    // A main window of another class gives null here, which the assertion below reports.
    frame = dynamic_cast<CTestFrame*>(AfxGetMainWnd());
    view = CTestView::current;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(view, nullptr);
}

void AppTest::TearDown() {
    // Also runs after a SetUp that stopped at an assertion, when frame and view may still be null.
    platform::CloseMainWindow();
    app.reset();
}

}  // namespace testwin
