// A ten-key dialog that edits the item of the current setting operation (SetOp). When it is
// shown it takes the item, the channel, the limits and the decimal flag that the opener and
// the range routine have put into the operation; it checks and stores against those, whatever
// changes in the shared tables while it is open.
#pragma once

#include "TenKeyDialog.h"

#include <cstdint>

namespace zdk {

struct SharedTables;

class SetOpEntryDialog : public TenKeyDialog {
    Q_OBJECT
public:
    explicit SetOpEntryDialog(SharedTables &tables, QWidget *parent = nullptr);

    // The operation taken at the last showing.
    int boundItem() const { return item; }
    int boundChannel() const { return ch; }

protected:
    Bounds okBounds() const override { return {low, high}; }
    bool inTenths() const override { return tenths; }
    void showEvent(QShowEvent *event) override;

    SharedTables &t;
    int item = 0;
    int ch = 0;

private:
    int low = 0;
    int high = 0;
    bool tenths = false;
};

} // namespace zdk
