// The "Sensor List" pane: one tree item per registered sensor (its data is the sensor handle), and
// the sensor commands that act on the selected item.
#pragma once

#include <QDockWidget>
#include <QTreeWidget>

#include <functional>

namespace kmx::app {

class CMainFrame;
struct AppContext;

// The tree; a context menu asked for from the keyboard shows nothing, one asked for with the mouse
// is reported with the item under the pointer (null over empty space).
class CViewTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CViewTree(QWidget* parent = nullptr);

 signals:
  void ContextMenuRequested(const QPoint& globalPos, QTreeWidgetItem* item);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class CTreeView : public QDockWidget {
  Q_OBJECT
 public:
  CTreeView(AppContext& context, CMainFrame& frame);

  CViewTree* SensorTree() const { return tree_; }

  // The handle of the selected sensor; false when no item is selected.
  bool SelectedHandle(int* handle) const;
  void AddSensorItem(int handle);
  // Relabels the selected item when it is this sensor's (after its settings changed).
  void RelabelSensor(int handle);

  // Menu 311 over an item ("Setting", "Measurement View", "Trend View", "Disconnect") or menu 312
  // over empty space ("Connect", "Search"); the caller owns it.
  QMenu* CreateContextMenu(bool overItem);

  // The sensor search and settings dialogs. Search returns true and the new handle when it
  // registered a sensor; both are optional until those dialogs exist.
  std::function<bool(QWidget* parent, int* handle)> searchDialog;
  std::function<void(QWidget* parent, int handle)> settingDialog;

 public slots:
  void OnConnectionConnect();
  void OnConnectionSearch();
  void OnConnectionDisconnect();
  void OnSensorSetting();
  void OnViewMeasurement();
  void OnViewTrend();

 signals:
  void SelectionChanged();

 private:
  void ShowContextMenu(const QPoint& globalPos, QTreeWidgetItem* item);
  // Reopens, after the dialog has fully closed, the kind of view that was closed before it.
  void ReopenView(int kind);

  AppContext& context_;
  CMainFrame& frame_;
  CViewTree* tree_;
};

}  // namespace kmx::app
