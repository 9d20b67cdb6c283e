#pragma once

#include "echo/ping.h"
#include "pingtool/run_state.h"
#include "platform/forms/form.h"

#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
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

// The main window of the ping tool: the host box, Ping and Cancel, the output box and the
// parameter group. It owns the ping component `Ping1` and drives the ping run.
class TPingTstForm : public plat::Form {
    Q_OBJECT
public:
    // Raises echo::TICMPException when the ping component cannot start.
    explicit TPingTstForm(RunState& state);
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

    QMenu* File1;
    QAction* ClearIPHistory1;
    QAction* ExitVelto1;
    QAction* About1;

    std::unique_ptr<echo::TPing> Ping1;

    bool RunInProgress() const { return runInProgress_; }

    // Handlers.
    bool FormCloseQuery();
    void PingButtonClick();
    void CancelButtonClick();
    void btnQuitClick();
    void ExitVelto1Click();
    void Ping1DnsLookupDone(plat::TObject* Sender, uint16_t Error);
    void Ping1EchoRequest(plat::TObject* Sender);
    void Ping1EchoReply(plat::TObject* Sender, int32_t Error);
    void Ping1Display(plat::TObject* Sender, const std::string& Msg);

private:
    void CreateControls();
    void CreateParameterGroup();
    void CreateMenu();
    void SetTabOrder();
    void BindPing();
    void ConnectHandlers();

    void RunClimbRounds();
    void RunRepeatRounds(int climbRound);
    void LookUpCurrentHost();
    void WaitForLookup();
    void EndRun();
    std::string HostBoxText() const;

    RunState& state_;
    bool runInProgress_ = false;
    bool stopRequested_ = false;
    bool tearingDown_ = false;
};

} // namespace pingtool
