// TDBNavigator: a row of buttons that move through and edit a data
// source's dataset. Only the buttons chosen are shown; each is enabled by
// the dataset's state (no "first" on the first record, no "post" unless
// editing). Deleting asks first unless ConfirmDelete is off.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "db/DataSource.h"
#include "db/controls/NotifyLink.h"
#include "vcl/Control.h"
#include "vcl/Set.h"

class QToolButton;

enum TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};
using TButtonSet = TSet<TNavigateBtn>;
using TNavClickEvent = std::function<void(TComponent* sender, TNavigateBtn button)>;

class TDBNavigator : public QWidget, public TControl {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);

    TButtonSet VisibleButtons() const { return visible_; }
    void SetVisibleButtons(TButtonSet buttons);
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool confirm) { confirmDelete_ = confirm; }

    bool ButtonVisible(TNavigateBtn button) const;
    bool ButtonEnabled(TNavigateBtn button) const;
    // What a click on the button does, also for a hidden or disabled one.
    void BtnClick(TNavigateBtn button);

    // After the button's action.
    TNavClickEvent OnClick;

private:
    static constexpr int kButtons = nbRefresh + 1;

    void updateButtons();

    std::unique_ptr<dbctrls::NotifyLink> link_;
    std::array<QToolButton*, kButtons> buttons_{};
    TButtonSet visible_{nbFirst,  nbPrior, nbNext, nbLast,   nbInsert,
                        nbDelete, nbEdit,  nbPost, nbCancel, nbRefresh};
    bool confirmDelete_ = true;
};
