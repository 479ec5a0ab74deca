/*
 * Provides the dockable sensor list. CViewTree reports mouse context menus with the item under the
 * pointer, and CTreeView turns them into menus whose actions work on the selected item, whose
 * UserRole data is the sensor handle. The connect, search and setting commands first close the
 * frame's open view and run their dialog modally. They then add or relabel items and reopen a view
 * through a queued call. Disconnect tears the sensor down in the link before deleting its item.
 */
#include "ui/sensor_list_pane.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>

#include "core/history.h"
#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/connect_dlg.h"
#include "ui/main_frame.h"
#include "ui/wait_cursor.h"

namespace kmx::app {

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("SensorTree"));
  setAccessibleName(QStringLiteral("Sensor List"));
  setHeaderHidden(true);
  setColumnCount(1);
  // Single selection makes the first selected item the only one, which SelectedHandle and every
  // item command rely on.
  setSelectionMode(QAbstractItemView::SingleSelection);
  setRootIsDecorated(true);
}

void CViewTree::contextMenuEvent(QContextMenuEvent* event) {
  // Accepting keeps the event from going on to the dock widget, even for the keyboard requests
  // dropped next.
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) return;
  emit ContextMenuRequested(event->globalPos(), itemAt(event->pos()));
}

CTreeView::CTreeView(AppContext& context, CMainFrame& frame)
    : QDockWidget(QStringLiteral("Sensor List"), &frame), context_(context), frame_(frame) {
  setObjectName(QStringLiteral("SensorListPane"));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
              QDockWidget::DockWidgetFloatable);
  tree_ = new CViewTree(this);
  setWidget(tree_);
  setMinimumWidth(200);
  connect(tree_, &CViewTree::ContextMenuRequested, this, &CTreeView::ShowContextMenu);
  // Tree selection changes are passed on as this pane's own SelectionChanged signal.
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, &CTreeView::SelectionChanged);
}

bool CTreeView::SelectedHandle(int* handle) const {
  const QList<QTreeWidgetItem*> selected = tree_->selectedItems();
  if (selected.isEmpty()) return false;
  *handle = selected.first()->data(0, Qt::UserRole).toInt();
  return true;
}

void CTreeView::AddSensorItem(int handle) {
  WaitCursor wait;
  // New items are top-level; the selection is cleared first so that the new sensor ends up as the
  // only selected and current item.
  auto* item = new QTreeWidgetItem(tree_);
  // Plain text: the label quotes numbers the sensor link reports.
  item->setText(0, QString::fromStdWString(SensorLabel(context_.link, handle)));
  item->setData(0, Qt::UserRole, handle);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
  tree_->clearSelection();
  item->setExpanded(true);
  tree_->scrollToItem(item);
  tree_->setCurrentItem(item);
  item->setSelected(true);
  tree_->setFocus();
}

void CTreeView::RelabelSensor(int handle) {
  int selected = 0;
  // Nothing changes when another item or none is selected.
  if (!SelectedHandle(&selected) || selected != handle) return;
  WaitCursor wait;
  QTreeWidgetItem* item = tree_->selectedItems().first();
  item->setText(0, QString::fromStdWString(SensorLabel(context_.link, handle)));
  tree_->setCurrentItem(item);
}

QMenu* CTreeView::CreateContextMenu(bool overItem) {
  // The menu is parented to the pane, and ShowContextMenu also makes it delete itself when it
  // closes.
  auto* menu = new QMenu(this);
  if (overItem) {
    connect(menu->addAction(QStringLiteral("Setting")), &QAction::triggered, this,
            &CTreeView::OnSensorSetting);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Measurement View")), &QAction::triggered, this,
            &CTreeView::OnViewMeasurement);
    connect(menu->addAction(QStringLiteral("Trend View")), &QAction::triggered, this,
            &CTreeView::OnViewTrend);
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Disconnect")), &QAction::triggered, this,
            &CTreeView::OnConnectionDisconnect);
  } else {
    connect(menu->addAction(QStringLiteral("Connect")), &QAction::triggered, this,
            &CTreeView::OnConnectionConnect);
    connect(menu->addAction(QStringLiteral("Search")), &QAction::triggered, this,
            &CTreeView::OnConnectionSearch);
  }
  return menu;
}

void CTreeView::ShowContextMenu(const QPoint& globalPos, QTreeWidgetItem* item) {
  if (item != nullptr) {
    // A right click on an item selects it first, because every item action works on the selected
    // handle.
    tree_->setCurrentItem(item);
    item->setSelected(true);
    tree_->setFocus();
  }
  QMenu* menu = CreateContextMenu(item != nullptr);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(globalPos);
}

void CTreeView::ReopenView(int kind) {
  if (kind == static_cast<int>(SensorViewKind::Measurement)) {
    // Queued, the view opens from the event loop after the calling slot has returned; kind 0
    // matches neither branch and opens nothing.
    QMetaObject::invokeMethod(this, &CTreeView::OnViewMeasurement, Qt::QueuedConnection);
  } else if (kind == static_cast<int>(SensorViewKind::Trend)) {
    QMetaObject::invokeMethod(this, &CTreeView::OnViewTrend, Qt::QueuedConnection);
  }
}

void CTreeView::OnConnectionConnect() {
  // closed holds the kind of view that was open, 0 for none, so that a cancelled dialog can bring
  // it back.
  const int closed = frame_.CloseOpenView();
  std::vector<std::wstring> ports;
  if (context_.listPorts) ports = context_.listPorts();
  ConnectDlg dialog(context_.link, context_.prompt, context_.runtime.historyPath, std::move(ports),
                    &frame_);
  if (dialog.exec() == QDialog::Accepted) {
    // A newly connected sensor always gets a measurement view, whatever kind was closed.
    AddSensorItem(dialog.handle());
    ReopenView(static_cast<int>(SensorViewKind::Measurement));
    return;
  }
  setFocus();
  ReopenView(closed);
}

void CTreeView::OnConnectionSearch() {
  // Without the search hook, no view is closed or opened.
  if (!searchDialog) return;
  const int closed = frame_.CloseOpenView();
  int handle = 0;
  if (searchDialog(&frame_, &handle)) {
    AddSensorItem(handle);
    ReopenView(static_cast<int>(SensorViewKind::Measurement));
    return;
  }
  setFocus();
  ReopenView(closed);
}

void CTreeView::OnSensorSetting() {
  int handle = 0;
  // Both a selected item and the setting hook are needed; otherwise the open view is left alone.
  if (!SelectedHandle(&handle) || !settingDialog) return;
  const int closed = frame_.CloseOpenView();
  settingDialog(&frame_, handle);
  setFocus();
  ReopenView(closed);
}

void CTreeView::OnViewMeasurement() {
  frame_.OpenSensorView(SensorViewKind::Measurement);
}

void CTreeView::OnViewTrend() {
  frame_.OpenSensorView(SensorViewKind::Trend);
}

void CTreeView::OnConnectionDisconnect() {
  int handle = 0;
  if (!SelectedHandle(&handle)) return;
  // The item is taken before the view closes and the link calls run.
  QTreeWidgetItem* item = tree_->selectedItems().first();
  WaitCursor wait;
  // The view ends its acquisition before reception is switched off and the port closed.
  frame_.CloseOpenView();
  context_.link.StopRecv(handle);
  // A disconnect error is reported, but the sensor is still removed and its item deleted.
  if (const int rc = context_.link.Disconnect(); rc != KMX_OK) {
    context_.prompt.ShowMessage(
        &frame_, {QStringLiteral("Disconnect Error!  Code = %1").arg(rc), MessageIcon::Error});
  }
  context_.link.RemoveSensor(handle);
  tree_->setUpdatesEnabled(false);
  delete item;
  tree_->setUpdatesEnabled(true);
  tree_->update();
  // SelectionChanged is emitted explicitly after the item is gone, so listeners see the new
  // selection state.
  emit SelectionChanged();
}

}  // namespace kmx::app
