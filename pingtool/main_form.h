#pragma once

#include "echo/ping.h"
#include "pingtool/echo_result_store.h"
#include "pingtool/history_place.h"
#include "pingtool/host_history.h"
#include "pingtool/open_dialog.h"
#include "pingtool/parameter_fields.h"
#include "pingtool/run/interval_setting.h"
#include "pingtool/run/ping_run.h"
#include "pingtool/run_state.h"
#include "platform/forms/form.h"
#include "platform/fs/system_info.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace plat {
class Memo;
}

namespace pingtool {

class TForm5;
class TGraphForm;

// The main window of the ping tool: the host box, Ping and Cancel, the output box and the
// parameter group. It owns the ping component `Ping1` and the ping run that drives it,
// and shows what the run reports.
class TPingTstForm : public plat::Form, private PingRunObserver {
    Q_OBJECT
public:
    // Raises echo::TICMPException when the ping component cannot start. The host history
    // lives in `programFolder`, where the log file chooser also starts.
    explicit TPingTstForm(RunState& state, std::filesystem::path programFolder =
                                               HistoryPlace(plat::fs::ProgramFolder()));
    ~TPingTstForm() override;

    // Controls, under their design names.
    QLabel* Label1;
    QFrame* Shape1;
    QComboBox* HostCombo;
    QPushButton* PingButton;
    QPushButton* CancelButton;
    plat::Memo* DisplayMemo;
    QGroupBox* GroupBox1;
    QFrame* Panel3;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QFrame* Panel2;
    QCheckBox* CheckOutputFile;
    QPushButton* btnBrowseFile;
    QCheckBox* CheckClear;
    QFrame* Panel1;
    QLabel* Label5;
    QCheckBox* CheckClimb;
    QComboBox* ComboClimb;
    QPushButton* btnDefaults;
    QPushButton* btnQuit;
    QComboBox* ComboByteSize;
    QComboBox* ComboTimeOut;
    QComboBox* ComboPingLoops;
    QLabel* pnlStatus;
    // The interval between rounds, at the right of the menu bar.
    QLabel* LabelInterval;
    QDoubleSpinBox* SpinInterval;

    QMenu* File1;
    QAction* ClearIPHistory1;
    QAction* Graph1;
    QAction* ExitVelto1;
    QAction* About1;

    std::unique_ptr<echo::TPing> Ping1;
    TOpenDialog OpenDialog1;
    // The splash window, made after this one; shown when this window first shows and
    // from "About!".
    TForm5* Form5 = nullptr;
    // Every echo result since the program started, which the graph window shows; the
    // window is made when first asked for.
    EchoResultStore Results;
    TGraphForm* GraphForm = nullptr;

    bool RunInProgress() const { return run_->InProgress(); }
    RoundPace::Interval RunInterval() const { return run_->Interval(); }

    // Handlers.
    void FormShow();
    bool FormCloseQuery();
    void PingButtonClick();
    void CancelButtonClick();
    void btnQuitClick();
    void ExitVelto1Click();
    void About1Click();
    void Graph1Click();

    // Parameter fields. Each exit check answers whether the field's text was accepted.
    bool ComboByteSizeExit();
    bool ComboTimeOutExit();
    bool ComboPingLoopsExit();
    bool ComboClimbExit();
    bool CheckClimbCount();
    void CheckClimbClick();
    void btnDefaultsClick();

    // The interval between rounds: in use at once and kept for the user.
    void LoadInterval();
    void SpinIntervalChange();

    // Host history.
    void LoadHistory();
    bool IsNewHost(const std::string& host) const;
    void AddToHistory(const std::string& host);
    void SaveHistory();
    void ClearIPHistory1Click();

    // Output log file.
    void CheckOutputFileClick();
    void ChooseLogFile();
    void OpenLogFile();

private:
    void CreateControls();
    void CreateParameterGroup();
    void CreateMenu();
    void CreateIntervalField();
    void SetTabOrder();
    void SetUpPing();
    void ConnectHandlers();
    void ConnectParameterFields();
    void ConnectFieldCheck(QComboBox* field, std::function<bool()> check);
    void FillParameterFields();

    std::optional<int32_t> CheckField(QComboBox* field, Parameter parameter);
    bool CheckFocusedField();
    void ReplaceLogFile(const std::vector<std::string>& header);
    void WriteLogLine(const std::string& line);
    void StopLogging();

    // What the run reports.
    void RunBusy() override;
    void RunIdle(bool lookupPending) override;
    void LateLookupEnded() override;
    void ShowLine(const std::string& line) override;
    void LogLine(const std::string& line) override;
    void EchoLeaving() override;
    void EchoEnded(const EchoResult& result) override;
    std::string ShownHost() const override;
    void HostFound() override;

    void EnableRunButton(QPushButton* button, bool enabled);
    std::string HostBoxText() const;

    RunState& state_;
    HostHistory history_;
    IntervalSetting intervalSetting_;
    std::vector<std::pair<QWidget*, std::function<bool()>>> fieldChecks_;
    bool returningFocus_ = false;
    std::unique_ptr<PingRun> run_;
};

} // namespace pingtool
