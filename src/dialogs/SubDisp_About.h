// The version box (modeless): the program's name, its product code and its version
// (major.minor.revision, plain decimal). OK closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zdk {

class SubDisp_About : public QDialog {
    Q_OBJECT
public:
    // The version of this release.
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 0;
    static constexpr int kRevision = 0;

    explicit SubDisp_About(QWidget *parent = nullptr);

    // "1.0.0": the three numbers joined by ".", no leading zeros.
    static QString versionText(int major = kMajor, int minor = kMinor, int revision = kRevision);

    // The menu command: shows the box without making it modal.
    void openFromMenu();

    QLabel *Label1() const { return nameLabel; }
    QLabel *Label4() const { return versionLabel; }
    QPushButton *Command1() const { return okKey; }

private:
    QLabel *nameLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QPushButton *okKey = nullptr;
};

} // namespace zdk
