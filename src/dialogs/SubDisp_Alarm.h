// The alarm-colour window (modeless): the colours with which the bar gauges show alarm 1
// (Alm1_color) and the combined alarms (Alm2_color), kept in the settings store as
// "Alm1color" and "Alm2color" (signed decimal of &H00BBGGRR, default 255 = red).
//
// The two samples Lbl_alm(0..1) hold the window's pending choice; OK applies them to the
// shared colours, stores them and closes; Cancel closes without either. Enter is OK, on a
// focused key that key. Closing (OK, Cancel or the close box) unloads the window's state: the
// next access (the menu, the preference restore, the save at exit) loads it again from the
// store first, as a freshly created window would. The main window's
// CoreUi::setAlarmColorSample / alarmColorSample map to setSample / sample.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QColor;
class QLabel;
class QPushButton;

namespace zdk {

struct SharedTables;
class SettingsStore;

class SubDisp_Alarm : public QDialog {
    Q_OBJECT
public:
    SubDisp_Alarm(SharedTables &tables, SettingsStore &store, QWidget *parent = nullptr);

    // Load handler: both samples from the store (255 when missing or not a number), then the
    // applied colours from the samples.
    void Form_Load();
    // Runs Form_Load when the window's state was unloaded by a close.
    void ensureLoaded();
    bool isLoaded() const { return loaded; }

    // The pending colour of sample index (0 alarm 1, 1 combined alarms).
    qint32 sample(int index);
    void setSample(int index, qint32 color);

    // The menu command: shows the window without making it modal.
    void openFromMenu();

    void Cmd_Alm_Click(int index);
    void Cmd_Def_Click();
    void Cmd_OK_Click();
    void Cmd_End_Click();

    QLabel *Lbl_alm(int index) const { return samples.at(index); }
    QPushButton *Cmd_Alm(int index) const { return chooseKeys.at(index); }
    QPushButton *Cmd_Def() const { return defaultKey; }
    QPushButton *Cmd_OK() const { return okKey; }
    QPushButton *Cmd_End() const { return endKey; }

public slots:
    void reject() override; // Escape: as Cancel

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void paintSample(int index);
    void unload();

    SharedTables &t;
    SettingsStore &store;
    bool loaded = false;
    std::array<qint32, 2> pending{255, 255};
    std::array<QLabel *, 2> samples{};
    std::array<QPushButton *, 2> chooseKeys{};
    QPushButton *defaultKey = nullptr;
    QPushButton *okKey = nullptr;
    QPushButton *endKey = nullptr;
};

} // namespace zdk
