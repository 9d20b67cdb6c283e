/*
 * Builds a fixed-layout window around a ping client and turns its clicks into runs. The
 * constructor makes the client first, then the controls, then the run, and connects the handlers
 * last. A click on Ping passes the checks in PingButtonClick before its host reaches PingRun,
 * which gets the form as its observer and shares the settings and log in state_ with it. The Quit
 * button and the menu's quit entry both close the window, where FormCloseQuery ends logging and
 * stops the run.
 */
#include "pingtool/main_form.h"

#include "pingtool/address_climb.h"
#include "pingtool/artwork.h"
#include "pingtool/main_form_accessible.h"
#include "pingtool/splash_form.h"
#include "platform/base/text.h"
#include "platform/forms/beep.h"
#include "platform/forms/combo_items.h"
#include "platform/forms/connect.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/memo.h"
#include "platform/forms/one_line.h"
#include "platform/forms/qtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace pingtool {
namespace {

QFont SansSerif(int points, bool bold = false) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QFrame* LoweredPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return panel;
}

QComboBox* EditableCombo(QWidget* parent, const char* text, const char* hint) {
    auto* combo = new QComboBox(parent);
    // Has to come before the calls below: a combo that is not editable has no line edit, and Qt
    // ignores a completer or an edit text set on it.
    combo->setEditable(true);
    // Qt would otherwise add the typed text to the list on Enter; this way the list holds only
    // what the code puts there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer Qt leaves the typed text alone: it would otherwise swap a text
    // that matches an item but for letter case ("infinite") for that item on leaving.
    combo->setCompleter(nullptr);
    plat::KeepToOneLine(combo->lineEdit());
    combo->setEditText(QString::fromLatin1(text));
    combo->setToolTip(QString::fromLatin1(hint));
    return combo;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* hint) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    // An auto-default button in a Qt dialog becomes the default one while it has the focus;
    // switched off, the choice is left to SetDefaultButton.
    button->setAutoDefault(false);
    if (*hint)
        button->setToolTip(QString::fromLatin1(hint));
    return button;
}

QCheckBox* CheckBox(QWidget* parent, const char* caption, const char* hint, bool checked) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setToolTip(QString::fromLatin1(hint));
    box->setChecked(checked);
    return box;
}

QLabel* Label(QWidget* parent, const char* caption) {
    return new QLabel(QString::fromLatin1(caption), parent);
}

} // namespace

TPingTstForm::TPingTstForm(RunState& state, std::filesystem::path programFolder)
    : state_(state), history_(HistoryFilePath(programFolder)),
      intervalSetting_(IntervalFilePath(programFolder)) {
    OpenDialog1.InitialDir = programFolder.string();
    // An exception from here leaves the constructor and reaches main, which reports it and ends
    // the program. SetUpPing and the run below both need the client to exist.
    Ping1 = std::make_unique<echo::TPing>();
    SetCaption("Velto");
    SetFormFont("MS Sans Serif", 8);
    setWindowIcon(ProgramIcon());
    CreateControls();
    FillParameterFields();
    CreateMenu();
    CreateIntervalField();
    // The tab order and the names work on controls that exist, so both steps follow the ones that
    // create them.
    SetTabOrder();
    NameMainFormControls(*this);
    SetBorderStyle(plat::BorderStyle::Single);
    SetClientSize(533, 281);
    // Centring depends on the window's size, so it follows SetClientSize.
    CenterOnScreen();
    SetUpPing();
    // The conversion is made here, inside a member, where it works even if the base is not public;
    // make_unique could not do it then.
    PingRunObserver& shownHere = *this;
    run_ = std::make_unique<PingRun>(*Ping1, state_, shownHere);
    // Connected last, so the texts and ticks set while building the window do not set off these
    // handlers, and a handler that uses run_ finds it in place.
    ConnectHandlers();
}

// The run goes first: a lookup still pending is cancelled as Ping1 goes, and the run, which
// would show that in a window being taken apart, no longer listens by then.
TPingTstForm::~TPingTstForm() {
    run_.reset();
    Ping1.reset();
}

void TPingTstForm::CreateControls() {
    QWidget* client = Client();
    Label1 = Label(client, "Host:");
    Label1->setFont(SansSerif(10, true));
    plat::Place(Label1, 6, 16, 37, 16);

    Shape1 = new QFrame(client);
    // Qt paints a child's palette background only with auto-fill on; the black fill, one pixel
    // high, makes the frame a line across the top.
    Shape1->setAutoFillBackground(true);
    Shape1->setPalette(QPalette(Qt::black));
    plat::Place(Shape1, 6, 0, 517, 1);

    HostCombo = EditableCombo(client, "", "IP Address OR Host Name");
    HostCombo->setFont(SansSerif(10));
    plat::Place(HostCombo, 48, 13, 121, 24);

    PingButton = Button(client, "&Ping", "Ping ");
    plat::Place(PingButton, 180, 7, 80, 28);
    SetDefaultButton(PingButton);

    CancelButton = Button(client, "&Cancel", "Cancel PING In Progress");
    // There is nothing to cancel before the first run.
    CancelButton->setEnabled(false);
    plat::Place(CancelButton, 264, 7, 80, 28);
    SetCancelButton(CancelButton);

    DisplayMemo = new plat::Memo(client);
    DisplayMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab passes the output by, while a click still gives it the focus.
    DisplayMemo->setFocusPolicy(Qt::ClickFocus);
    plat::Place(DisplayMemo, 2, 42, 347, 235);

    CreateParameterGroup();
}

void TPingTstForm::CreateParameterGroup() {
    QWidget* client = Client();
    GroupBox1 = new QGroupBox(client);
    plat::Place(GroupBox1, 354, 12, 175, 265);

    Panel3 = LoweredPanel(GroupBox1);
    plat::Place(Panel3, 6, 12, 163, 79);
    Label2 = Label(Panel3, "Bytes To Send");
    plat::Place(Label2, 6, 10, 79, 13);
    Label3 = Label(Panel3, "TimeOut (Seconds)");
    plat::Place(Label3, 6, 32, 97, 19);
    Label4 = Label(Panel3, "Times To Ping");
    plat::Place(Label4, 6, 57, 97, 19);

    Panel2 = LoweredPanel(GroupBox1);
    plat::Place(Panel2, 6, 96, 163, 67);
    CheckOutputFile =
        CheckBox(Panel2, "Output To Text File", "Save Screen On the Fly To Text File", false);
    plat::Place(CheckOutputFile, 6, 24, 139, 13);
    btnBrowseFile = Button(Panel2, "&Pick", "");
    btnBrowseFile->setEnabled(false);
    btnBrowseFile->setVisible(false);
    btnBrowseFile->setFocusPolicy(Qt::NoFocus);
    plat::Place(btnBrowseFile, 114, 22, 43, 19);

    // Its parent is the group box, yet it appears on Panel2: 12,101 less the panel's 6,96 puts it
    // 6,5 inside. Being created after the panel, it is stacked above it; created earlier, it would
    // lie hidden beneath.
    CheckClear =
        CheckBox(GroupBox1, "Clear Before Each Ping", "Clear List Box Prior To New Ping", true);
    plat::Place(CheckClear, 12, 101, 139, 13);

    Panel1 = LoweredPanel(GroupBox1);
    plat::Place(Panel1, 6, 168, 163, 55);
    Label5 = Label(Panel1, "Address To Climb");
    plat::Place(Label5, 6, 27, 94, 19);

    CheckClimb = CheckBox(GroupBox1, "Start At Host And Climb ",
                          "Start At Listed IP Address And Start To Climb Up", false);
    plat::Place(CheckClimb, 12, 173, 145, 19);
    ComboClimb = EditableCombo(GroupBox1, "2", "How Far To CLimb");
    ComboClimb->setEnabled(false);
    plat::Place(ComboClimb, 108, 192, 55, 21);

    btnDefaults = Button(GroupBox1, "&Defaults", "Set Parameters To Default Values");
    plat::Place(btnDefaults, 6, 228, 80, 31);
    btnQuit = Button(GroupBox1, "&Quit", "Quit Program");
    plat::Place(btnQuit, 90, 228, 79, 31);

    // These lie over the group box but belong to the window itself.
    ComboByteSize = EditableCombo(client, "56", "Bytes To Send On Each Ping (1-255)");
    // Measured from the window: less the group box's 354,12 and Panel3's 6,12 this is 102,6 in the
    // panel, beside its "Bytes To Send" label. Moving the group box or the panel therefore means
    // moving these fields by hand.
    plat::Place(ComboByteSize, 462, 30, 55, 21);
    ComboTimeOut = EditableCombo(client, "4", "Seconds To Wait For TimeOut (1-180)");
    plat::Place(ComboTimeOut, 462, 54, 55, 21);
    ComboPingLoops = EditableCombo(client, "1", "Times To Repeat Ping (1-255 or INFINITE)");
    plat::Place(ComboPingLoops, 462, 78, 55, 21);
    pnlStatus = new QLabel(client);
    pnlStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnlStatus->setToolTip(QStringLiteral("File Name Storing To (If Enabled)"));
    plat::Place(pnlStatus, 366, 150, 151, 19);
    // The casts give the braced list one element type, which the loop could not deduce from a mix
    // of combo and label pointers.
    for (QWidget* over : {static_cast<QWidget*>(ComboByteSize), static_cast<QWidget*>(ComboTimeOut),
                          static_cast<QWidget*>(ComboPingLoops), static_cast<QWidget*>(pnlStatus)})
        over->raise();
}

void TPingTstForm::CreateMenu() {
    QMenuBar* menu = Menu();
    File1 = menu->addMenu(QStringLiteral("&File"));
    ClearIPHistory1 = File1->addAction(QStringLiteral("&Clear IP History"));
    Graph1 = File1->addAction(QStringLiteral("&Graph"));
    Graph1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    File1->addSeparator();
    ExitVelto1 = File1->addAction(QStringLiteral("Q&uit Velto"));
    // Added to the menu bar itself, so one click triggers it without opening a menu.
    About1 = menu->addAction(QStringLiteral("About!"));
}

void TPingTstForm::SetTabOrder() {
    QWidget* order[] = {HostCombo,      PingButton,      CancelButton, ComboByteSize, ComboTimeOut,
                        ComboPingLoops, CheckOutputFile, CheckClear,   CheckClimb,    ComboClimb,
                        btnDefaults,    btnQuit,         SpinInterval};
    // Each call places one control right after its predecessor, so the pairs have to be linked
    // from front to back to form a single chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Gives the client the values the fields start with: 56 bytes, and the 4 seconds of the timeout
// field as 4000 milliseconds.
void TPingTstForm::SetUpPing() {
    Ping1->SetSize(56);
    Ping1->SetTimeout(4000);
    Ping1->SetTTL(64);
}

void TPingTstForm::ConnectHandlers() {
    OnShow = [this] {
        FormShow();
    };
    OnCloseQuery = [this] {
        return FormCloseQuery();
    };
    plat::Connect(PingButton, &QPushButton::clicked, this, [this] { PingButtonClick(); });
    plat::Connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
    plat::Connect(btnQuit, &QPushButton::clicked, this, [this] { btnQuitClick(); });
    plat::Connect(ExitVelto1, &QAction::triggered, this, [this] { ExitVelto1Click(); });
    plat::Connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    plat::Connect(ClearIPHistory1, &QAction::triggered, this, [this] { ClearIPHistory1Click(); });
    plat::Connect(Graph1, &QAction::triggered, this, [this] { Graph1Click(); });
    // Toggled, not clicked: unchecking from code (Defaults, a cancelled chooser) stops
    // logging too.
    plat::Connect(CheckOutputFile, &QCheckBox::toggled, this, [this] { CheckOutputFileClick(); });
    ConnectParameterFields();
}

void TPingTstForm::FormShow() {
    // main sets Form5 after the constructor has returned and before it shows the window, so the
    // splash can be used from here on but not during construction.
    if (Form5)
        Form5->ShowSplash(1000, SplashBeep::Silent);
    LoadHistory();
    LoadInterval();
}

void TPingTstForm::About1Click() {
    if (Form5)
        Form5->ShowSplash(8500, SplashBeep::Beep);
}

// Logging ends before the run is stopped, so the lookup the stop cancels leaves no line in
// the file; the file is closed last, so a failing close cannot keep the run going.
bool TPingTstForm::FormCloseQuery() {
    // Clears the flag and remembers it in one step, so a further close query finds logging off and
    // does not close the file a second time.
    bool wasLogging = std::exchange(state_.LogEnabled, false);
    run_->Stop();
    if (wasLogging)
        state_.LogFile.Close();
    return true;
}

std::string TPingTstForm::HostBoxText() const {
    return plat::TextBytes(HostCombo);
}

void TPingTstForm::PingButtonClick() {
    // A start during a run is dropped, not queued; the default button can be asked for again at
    // any time.
    if (run_->InProgress())
        return;
    // Read once, so the letter check and the run work on the same text even if a dialog comes up
    // in between.
    std::string host = HostBoxText();
    if (host.empty())
        return;
    // Enter in a parameter field starts a run without leaving the field; its text is
    // checked here so the run uses what the field shows.
    if (!CheckFocusedField())
        return;
    // A count of 1 pings the one host only, so a name is fine there. With a higher count the
    // warning does not end the click: the climb box is unticked and the run goes ahead with the
    // host as typed.
    if (state_.ClimbCount > 1 && HasLetters(host)) {
        plat::MessageBeep(0);
        plat::MessageDlg("Ascii Found In Host. Can't \"climb\"", plat::MsgDlgType::Warning,
                         plat::MsgDlgButtons::Ok);
        CheckClimb->setChecked(false);
    }
    // Reached only once nothing can turn the click down, so a refused start leaves the earlier
    // output alone. Without clearing, a blank line sets the new run apart from the last.
    if (CheckClear->isChecked())
        DisplayMemo->ClearLines();
    else
        DisplayMemo->AddLine(" ");
    run_->Run(host);
}

// Qt hands the focus of a button being disabled to the next field, whose exit check would
// then fire at some later move; the host box takes it instead.
void TPingTstForm::EnableRunButton(QPushButton* button, bool enabled) {
    // The focus has to move before the button is disabled; afterwards Qt would already have passed
    // it on, and this test would no longer find it on the button.
    if (!enabled && focusWidget() == button)
        HostCombo->setFocus();
    button->setEnabled(enabled);
}

void TPingTstForm::CancelButtonClick() {
    run_->Cancel();
}

void TPingTstForm::btnQuitClick() {
    // Closes the window instead of ending the program directly, so the close query still gets to
    // stop the run and close the log.
    close();
}

void TPingTstForm::ExitVelto1Click() {
    close();
}

} // namespace pingtool
