// The main window: menus, the MDI area that holds at most one sensor view, the "Sensor List" pane,
// the one-open-view rule and the relabel message.
#pragma once

#include <QMainWindow>

#include <string>
#include <vector>

#include "ui/sensor_views.h"

class QAction;
class QMdiArea;

namespace kmx::app {

struct AppContext;
class CTreeView;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // programFile: the file whose version record names the program's version (the running
  // program's own when empty); it is read here, once.
  explicit CMainFrame(AppContext& context, QWidget* parent = nullptr,
                      const std::wstring& programFile = {});
  ~CMainFrame() override;

  CTreeView* SensorPane() const { return pane_; }
  QMdiArea* MdiArea() const { return mdi_; }
  // "KMX Utility - v" and the program's product version.
  const QString& FrameTitle() const { return frameTitle_; }
  // The product version read at start, which the title and the About box show.
  const QString& ProductVersion() const { return productVersion_; }

  // The commands of the menus; the pane's context menus trigger the same steps.
  QAction* connectAction = nullptr;
  QAction* disconnectAction = nullptr;
  QAction* searchAction = nullptr;
  QAction* exitAction = nullptr;
  QAction* settingAction = nullptr;
  QAction* sensorListAction = nullptr;
  QAction* measurementViewAction = nullptr;
  QAction* trendViewAction = nullptr;
  QAction* aboutAction = nullptr;

  // Closes the sensor's measurement view (1) or else its trend view (2); 0 when it has none.
  int CloseSensorView(int handle);
  // Closes the open view before a command uses the serial port: the view of the sensor opened
  // last, and the selected sensor's when that is another; the kind of the first view closed.
  int CloseOpenView();
  // Opens the selected sensor's view of this kind, after closing the open one.
  void OpenSensorView(SensorViewKind kind);
  std::vector<SensorViewFrame*> SensorViews() const;

  // Enables the sensor commands while a sensor is selected.
  void UpdateCommandStates();

  // Saves the window geometry and the pane's place.
  void SaveWindowState() const;
  // The saved geometry and pane; the first time, a size that fits the screen.
  void RestoreWindowState();

 public slots:
  void OnAppAbout();

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  // The frame's title, and the active view's title after it, once.
  QString WantedTitle() const;
  // Most of the screen's available area, at least 1024 x 720 where the screen has room.
  void FitToScreen();

  AppContext& context_;
  QMdiArea* mdi_;
  CTreeView* pane_;
  QString productVersion_;
  QString frameTitle_;
};

}  // namespace kmx::app
