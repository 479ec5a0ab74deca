#include "ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>

#include "core/app_events.h"
#include "core/sensor_link.h"
#include "ui/about_dlg.h"
#include "ui/app_context.h"
#include "ui/measurement_view.h"
#include "ui/search_dlg.h"
#include "ui/sensor_list_pane.h"
#include "ui/setting_dlg.h"
#include "ui/trend_view.h"

namespace kmx::app {
namespace {

const QString kGeometryKey = QStringLiteral("MainFrame/Geometry");
const QString kStateKey = QStringLiteral("MainFrame/State");

}  // namespace

CMainFrame::CMainFrame(AppContext& context, QWidget* parent, const std::wstring& programFile)
    : QMainWindow(parent), context_(context), productVersion_(ProductVersionText(programFile)) {
  setObjectName(QStringLiteral("MainFrame"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(mdi_);

  pane_ = new CTreeView(context_, *this);
  addDockWidget(Qt::LeftDockWidgetArea, pane_);
  pane_->searchDialog = [this](QWidget* parent, int* handle) {
    SearchDlg dlg(context_, parent);
    if (dlg.exec() != QDialog::Accepted) return false;
    *handle = dlg.handle();
    return true;
  };
  pane_->settingDialog = [this](QWidget* parent, int handle) {
    SettingDlg dlg(context_, handle, this, parent);
    dlg.Run();
  };

  CreateMenus();

  frameTitle_ = QStringLiteral("KMX Utility - v") + productVersion_;
  setWindowTitle(frameTitle_);
  // The frame's caption names the open view, as the child's own caption is hidden when maximised.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { setWindowTitle(WantedTitle()); });
  UpdateCommandStates();

  // The Connect dialog opens as soon as the message loop runs.
  QMetaObject::invokeMethod(pane_, &CTreeView::OnConnectionConnect, Qt::QueuedConnection);
}

// QWidget's destructor closes the MDI children after this class's part of the object is gone; the
// area's activation signals must not reach the title code by then.
CMainFrame::~CMainFrame() {
  disconnect(mdi_, nullptr, this, nullptr);
}

void CMainFrame::CreateMenus() {
  QMenu* connection = menuBar()->addMenu(QStringLiteral("&Connection"));
  connectAction = connection->addAction(QStringLiteral("Connect"));
  disconnectAction = connection->addAction(QStringLiteral("Disconnect"));
  searchAction = connection->addAction(QStringLiteral("Search"));
  connection->addSeparator();
  exitAction = connection->addAction(QStringLiteral("E&xit"));
  exitAction->setShortcut(QKeySequence::Quit);

  QMenu* sensor = menuBar()->addMenu(QStringLiteral("&Sensor Setup"));
  settingAction = sensor->addAction(QStringLiteral("KMX Setting"));

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  sensorListAction = pane_->toggleViewAction();  // checked while the pane is visible
  sensorListAction->setText(QStringLiteral("Sensor List"));
  view->addAction(sensorListAction);
  measurementViewAction = view->addAction(QStringLiteral("Measurement View"));
  trendViewAction = view->addAction(QStringLiteral("Trend View"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  aboutAction = help->addAction(QStringLiteral("About KMX Utility..."));

  connect(connectAction, &QAction::triggered, pane_, &CTreeView::OnConnectionConnect);
  connect(disconnectAction, &QAction::triggered, pane_, &CTreeView::OnConnectionDisconnect);
  connect(searchAction, &QAction::triggered, pane_, &CTreeView::OnConnectionSearch);
  connect(exitAction, &QAction::triggered, this, &QWidget::close);
  connect(settingAction, &QAction::triggered, pane_, &CTreeView::OnSensorSetting);
  connect(measurementViewAction, &QAction::triggered, pane_, &CTreeView::OnViewMeasurement);
  connect(trendViewAction, &QAction::triggered, pane_, &CTreeView::OnViewTrend);
  connect(aboutAction, &QAction::triggered, this, &CMainFrame::OnAppAbout);
  connect(pane_, &CTreeView::SelectionChanged, this, &CMainFrame::UpdateCommandStates);
}

void CMainFrame::UpdateCommandStates() {
  int handle = 0;
  const bool selected = pane_->SelectedHandle(&handle);
  disconnectAction->setEnabled(selected);
  settingAction->setEnabled(selected);
  measurementViewAction->setEnabled(selected);
  trendViewAction->setEnabled(selected);
}

std::vector<SensorViewFrame*> CMainFrame::SensorViews() const {
  std::vector<SensorViewFrame*> views;
  for (QMdiSubWindow* child : mdi_->subWindowList()) {
    if (auto* frame = qobject_cast<SensorViewFrame*>(child)) views.push_back(frame);
  }
  return views;
}

int CMainFrame::CloseSensorView(int handle) {
  for (SensorViewKind kind : {SensorViewKind::Measurement, SensorViewKind::Trend}) {
    for (SensorViewFrame* frame : SensorViews()) {
      if (frame->kind() != kind || frame->sensorHandle() != handle) continue;
      // Closing lets the view end its work first; deleting at once keeps the frame out of the
      // next search, which may follow before the message loop runs again.
      frame->close();
      delete frame;
      return static_cast<int>(kind);
    }
  }
  return 0;
}

int CMainFrame::CloseOpenView() {
  const int current = context_.runtime.currentSensor;
  int kind = CloseSensorView(current);
  int selected = 0;
  if (pane_->SelectedHandle(&selected) && selected != current) {
    const int other = CloseSensorView(selected);
    if (kind == 0) kind = other;
  }
  return kind;
}

void CMainFrame::OpenSensorView(SensorViewKind kind) {
  int handle = 0;
  if (!pane_->SelectedHandle(&handle)) return;
  if (handle != context_.runtime.currentSensor) CloseSensorView(context_.runtime.currentSensor);
  CloseSensorView(handle);
  context_.runtime.currentSensor = handle;

  SensorViewFrame* frame = nullptr;
  for (SensorViewFrame* open : SensorViews()) {
    if (open->kind() == kind && open->sensorHandle() == handle) frame = open;
  }
  if (frame == nullptr) {
    const std::wstring title = kind == SensorViewKind::Measurement
                                   ? MeasurementTitle(context_.link, handle)
                                   : TrendTitle(context_.link, handle);
    frame = new SensorViewFrame(kind, handle, QString::fromStdWString(title));
    MeasurementView* view = nullptr;
    if (kind == SensorViewKind::Measurement) {
      view = new MeasurementView(context_, handle);
      view->setAccessibleName(frame->windowTitle());
      delete frame->widget();
      frame->setWidget(view);
      // Posted: the Setting steps close this view, which must not happen inside its own handler.
      connect(view, &MeasurementView::SensorSettingRequested, settingAction, &QAction::trigger,
              Qt::QueuedConnection);
    }
    TrendView* trend = nullptr;
    if (kind == SensorViewKind::Trend) {
      trend = new TrendView(context_, handle);
      trend->setAccessibleName(frame->windowTitle());
      delete frame->widget();
      frame->setWidget(trend);
      connect(trend, &TrendView::CloseRequested, frame, &QWidget::close, Qt::QueuedConnection);
    }
    mdi_->addSubWindow(frame);
    frame->showMaximized();
    mdi_->setActiveSubWindow(frame);
    if (view != nullptr) view->OnInitialUpdate();
    if (trend != nullptr) trend->OnInitialUpdate();
    return;
  }
  frame->showMaximized();
  mdi_->setActiveSubWindow(frame);
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(productVersion_, this);
  about.exec();
}

QString CMainFrame::WantedTitle() const {
  const QMdiSubWindow* child = mdi_->activeSubWindow();
  if (child == nullptr || child->windowTitle().isEmpty()) return frameTitle_;
  return frameTitle_ + QStringLiteral(" - ") + child->windowTitle();
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A maximised MDI child adds " - [its title]" to the frame's title by itself, after the title
  // that already names it; the frame keeps its own form, the view's title once.
  if (event->type() == QEvent::WindowTitleChange) {
    const QString wanted = WantedTitle();
    if (windowTitle() != wanted) setWindowTitle(wanted);
  }
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == static_cast<QEvent::Type>(WM_SENSOR_RELABEL)) {
    pane_->RelabelSensor(static_cast<int>(static_cast<AppEvent<>*>(event)->value()));
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Every view ends its work before the window goes.
  for (SensorViewFrame* frame : SensorViews()) {
    frame->close();
    delete frame;
  }
  SaveWindowState();
  event->accept();
}

void CMainFrame::SaveWindowState() const {
  QSettings settings;
  settings.setValue(kGeometryKey, saveGeometry());
  settings.setValue(kStateKey, saveState());
}

void CMainFrame::RestoreWindowState() {
  const QSettings settings;
  if (!restoreGeometry(settings.value(kGeometryKey).toByteArray())) FitToScreen();
  // The first time, the pane is as narrow as it may be, leaving the views the width.
  if (!restoreState(settings.value(kStateKey).toByteArray())) {
    resizeDocks({pane_}, {pane_->minimumWidth()}, Qt::Horizontal);
  }
}

void CMainFrame::FitToScreen() {
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    resize(1024, 720);
    return;
  }
  // The frame's decorations lie outside the size asked for: leave them room on the screen.
  const QRect area = screen->availableGeometry();
  const QSize frameExtra(40, 60);
  const QSize room = area.size() - frameExtra;
  QSize size(area.width() * 9 / 10, area.height() * 9 / 10);
  size = size.expandedTo(QSize(1024, 720)).boundedTo(room);
  resize(size);
  move(area.center() - QPoint(size.width() / 2, size.height() / 2 + frameExtra.height() / 4));
}

}  // namespace kmx::app
