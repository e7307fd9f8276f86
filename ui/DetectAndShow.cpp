// Publication of one detection pass into the tuner form: the three text
// fields, the button's short note name, the cents meter and the string marks.
// Runs on the analysis worker; each text is set through the window thread.
#include "Gdi.h"
#include "Wnd.h"
#include "analysis/PitchAnalyzer.h"
#include "res/resource.h"

void CPitchAnalyzer::DetectAndShow(CDC* dc) {
    if (byteSpectrum == nullptr || dc == nullptr) return;
    CWnd* view = dc->GetWindow();
    if (view == nullptr) return;

    // One consistent set of settings for the whole pass, taken once; the
    // guard is released before any text goes to the window thread, which may
    // itself be waiting for it inside a setter.
    const AnalysisSettings settings = CurrentSettings();
    const PitchResult result = DetectPitch(settings);

    char text[kHzTextSize];
    DrawStrings(dc, result.noteIndex);
    view->SetDlgItemText(IDC_DETECTED_HZ, FormatHz(result.frequency, text));

    if (IsNamedNote(result.noteIndex)) {
        const int pitchClass = PitchClass(result.noteIndex);
        view->SetDlgItemText(IDC_START_STOP, shortNoteNames[settings.notation][pitchClass]);
        DrawMeter(dc, result.deviation);
        view->SetDlgItemText(IDC_REFERENCE_HZ, FormatHz(noteTable[result.noteIndex], text));
        view->SetDlgItemText(IDC_NOTE_DETAIL, longNoteNames[settings.notation][pitchClass]);
    } else {
        view->SetDlgItemText(IDC_START_STOP, "");
        DrawMeter(dc, NoNote);
        view->SetDlgItemText(IDC_REFERENCE_HZ, "");
        view->SetDlgItemText(IDC_NOTE_DETAIL, "");
    }
}
