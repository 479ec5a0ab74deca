/*
 * Runs a sensor search and lets the user connect one of the IDs it found. SearchDlg checks the
 * server ID range and saves the serial settings into the shared scan settings. It then fills a
 * SearchProgress and runs SearchProgressDlg modally; that dialog starts RunSensorSearch on its own
 * thread when shown, polls the shared progress every 100 ms and closes once done is set.
 * Afterwards SearchDlg lists the found IDs, each row carrying its ID. Connect registers the sensor
 * with the chosen row's settings, connects it through BusyCall and records it in the history.
 */
#include "ui/search_dlg.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <chrono>

#include "core/name_tables.h"
#include "core/sensor_link.h"
#include "platform/user_prompt.h"
#include "ui/app_context.h"
#include "ui/dialog_parts.h"

namespace kmx::app {

// ---- Progressing --------------------------------------------------------------------------

SearchProgressDlg::SearchProgressDlg(SensorLink& link, SearchProgress& progress, QWidget* parent)
    : QDialog(parent), link_(link), progress_(progress) {
  setWindowTitle(QStringLiteral("Progressing"));
  setObjectName(QStringLiteral("SearchProgressDlg"));
  // Without the close button the dialog ends only through Stop, Escape or the timer seeing the
  // search done.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  status_ = new QLabel(QStringLiteral("Processing, Please wait..."), this);
  spinner_ = new QLabel(QStringLiteral("|"), this);
  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  status_->setTextFormat(Qt::PlainText);
  spinner_->setTextFormat(Qt::PlainText);
  spinner_->setAccessibleName(QStringLiteral("Activity"));
  auto* row = new QHBoxLayout;
  row->addWidget(status_, 1);
  row->addWidget(spinner_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(stop_, 0, Qt::AlignRight);
  connect(stop_, &QPushButton::clicked, this, &SearchProgressDlg::reject);
}

SearchProgressDlg::~SearchProgressDlg() {
  // Clearing run before the join asks a search still running to stop, and the join keeps the
  // thread from outliving the dialog whose members it captured.
  progress_.run = false;
  if (thread_.joinable()) thread_.join();
}

void SearchProgressDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the dialog again neither starts a second thread nor reruns a search whose progress
  // already says done.
  if (thread_.joinable() || progress_.done) return;
  // The 100 ms timer drives the status text, the spinner and the check for done; the thread only
  // receives the link and the progress, never the widgets.
  timer_ = startTimer(std::chrono::milliseconds(100));
  progress_.run = true;
  thread_ = std::thread([this] { RunSensorSearch(link_, progress_); });
}

void SearchProgressDlg::closeEvent(QCloseEvent* event) {
  // Every close request is ignored, so the dialog ends only through reject or Finish, both of
  // which deal with the thread first.
  event->ignore();
}

void SearchProgressDlg::timerEvent(QTimerEvent* event) {
  // Only the search timer is handled here; any other timer goes to the base class.
  if (event->timerId() != timer_) return QDialog::timerEvent(event);
  status_->setText(
      QText(SearchProgressText(progress_.currentId, progress_.lastId, progress_.foundCount)));
  spinner_->setText(QText(SpinnerText(phase_)));
  // The phase cycles 0, 1, 2, 3, 0 on each tick, so SpinnerText sees one of four values and a full
  // turn takes 400 ms.
  phase_ = (phase_ + 1) % 4;
  // This also accepts after a Stop whose wait in reject ran out before the thread finished.
  if (progress_.done) Finish(QDialog::Accepted);
}

void SearchProgressDlg::reject() {
  progress_.run = false;
  // The probe in flight ends now rather than at its timeout; its result is not used.
  if (!progress_.done) {
    link_.AbortCall();
    aborted_ = true;
  }
  // A probe lasts at most its timeout (1 s); give the thread about that long, then let the timer
  // close the dialog when it is done.
  for (int i = 0; i < 10; ++i) {
    // Each of up to ten rounds polls done every 2 ms for at most 100 ms. For example, a thread
    // that ends after 250 ms is caught while the third round waits, and the fourth round closes
    // the dialog as Rejected.
    if (progress_.done) {
      Finish(QDialog::Rejected);
      return;
    }
    QElapsedTimer waited;
    waited.start();
    while (!progress_.done && waited.elapsed() < 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The last round's wait may end with done set; without this check the dialog would stay open
  // until the next tick and close as Accepted.
  if (progress_.done) Finish(QDialog::Rejected);
}

void SearchProgressDlg::Finish(int result) {
  // The timer is stopped and cleared so that no further tick calls Finish once the dialog has
  // ended.
  if (timer_ != 0) killTimer(timer_);
  timer_ = 0;
  // Joining before done() means that, once exec returns, no thread still reads or writes the
  // SearchProgress that the caller owns.
  if (thread_.joinable()) thread_.join();
  done(result);
}

// ---- Sensor Search ------------------------------------------------------------------------

SearchDlg::SearchDlg(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context), busy_(this, context.link) {
  setWindowTitle(QStringLiteral("Sensor Search"));
  setObjectName(QStringLiteral("SearchDlg"));

  comPort_ = new QComboBox(this);
  firstId_ = new QLineEdit(this);
  lastId_ = new QLineEdit(this);
  timeout_ = new QComboBox(this);
  scan_ = new QPushButton(QStringLiteral("Scan"), this);
  baudRate_ = new QComboBox(this);
  parity_ = new QComboBox(this);
  stopBits_ = new QComboBox(this);
  results_ = new QTreeWidget(this);
  connect_ = new QPushButton(QStringLiteral("Connect"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  busyBar_ = new QProgressBar(this);
  busyBar_->setRange(0, 0);  // runs without a known end
  busyBar_->setTextVisible(false);
  busyBar_->setAccessibleName(QStringLiteral("Connecting"));

  auto* grid = new QGridLayout;
  grid->addWidget(FieldCaption(QStringLiteral("COM Port:"), comPort_, this), 0, 0);
  grid->addWidget(comPort_, 0, 1, 1, 3);
  grid->addWidget(FieldCaption(QStringLiteral("Server ID:"), firstId_, this), 1, 0);
  grid->addWidget(firstId_, 1, 1);
  grid->addWidget(FieldCaption(QStringLiteral("~"), lastId_, this), 1, 2);
  grid->addWidget(lastId_, 1, 3);
  grid->addWidget(FieldCaption(QStringLiteral("Timeout:"), timeout_, this), 2, 0);
  grid->addWidget(timeout_, 2, 1);
  grid->addWidget(FieldCaption(QStringLiteral("millisecond"), nullptr, this), 2, 2);
  grid->addWidget(scan_, 2, 3);
  grid->addWidget(FieldCaption(QStringLiteral("Baud Rate:"), baudRate_, this), 3, 0);
  grid->addWidget(baudRate_, 3, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Data Bits:"), nullptr, this), 3, 2);
  grid->addWidget(FieldCaption(QStringLiteral("8"), nullptr, this), 3, 3);
  grid->addWidget(FieldCaption(QStringLiteral("Parity:"), parity_, this), 4, 0);
  grid->addWidget(parity_, 4, 1);
  grid->addWidget(FieldCaption(QStringLiteral("Stop Bits:"), stopBits_, this), 4, 2);
  grid->addWidget(stopBits_, 4, 3);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setStyleSheet(QStringLiteral("color: rgb(207,207,207)"));
  separator->setLineWidth(2);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(connect_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(busyBar_, 1);
  bottom->addWidget(buttons);
  // KeepEnabled leaves Cancel usable while a connect runs, so it can still reach reject and abort
  // the call.
  busy_.SetIndicator(busyBar_);
  busy_.KeepEnabled(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(separator);
  layout->addWidget(results_, 1);
  layout->addLayout(bottom);

  // Opening: Connect waits for a chosen row.
  connect_->setEnabled(false);
  results_->setHeaderLabels({QStringLiteral("Server ID")});
  results_->setAccessibleName(QStringLiteral("Server ID"));
  results_->setRootIsDecorated(false);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->setColumnWidth(0, 536);
  // history_ is read once here and handed to WriteHistory after a successful connect.
  ReadHistory(context_.runtime.historyPath, history_);
  // listPorts is optional; without it the port list stays empty, the combo selects nothing and
  // ReadSerialSettings leaves params_ unchanged.
  ports_ = context_.listPorts ? context_.listPorts() : std::vector<std::wstring>{};
  for (const std::wstring& port : ports_) comPort_->addItem(QString::fromStdWString(port));
  comPort_->setCurrentIndex(ports_.empty() ? -1 : 0);
  FillCombo(baudRate_, BaudRateTexts);
  FillCombo(parity_, ParityTexts);
  FillCombo(stopBits_, StopBitsTexts);
  FillCombo(timeout_, SearchTimeoutTexts);
  ScanSettings& scan = context_.runtime.scan;
  CorrectScanSettings(scan);
  // The combos list baud codes from 6 and stop bits from 1, so baudCode 9 selects index 3 and
  // stopBits 2 selects index 1; parity and timeout index are used as they are.
  baudRate_->setCurrentIndex(static_cast<int>(scan.baudCode) - 6);
  parity_->setCurrentIndex(static_cast<int>(scan.parity));
  stopBits_->setCurrentIndex(static_cast<int>(scan.stopBits) - 1);
  timeout_->setCurrentIndex(static_cast<int>(scan.timeoutIndex));
  firstId_->setText(QString::number(scan.firstServerId));
  lastId_->setText(QString::number(scan.lastServerId));
  NameFieldsByTheirLabels(this);
  firstId_->setAccessibleDescription(QStringLiteral("First server ID of the scan"));
  lastId_->setAccessibleDescription(QStringLiteral("Last server ID of the scan"));

  connect(scan_, &QPushButton::clicked, this, &SearchDlg::OnScan);
  connect(connect_, &QPushButton::clicked, this, &SearchDlg::OnConnect);
  connect(cancel_, &QPushButton::clicked, this, &SearchDlg::reject);
  connect(results_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { OnResultClicked(item); });
  connect(results_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double click reads the row's settings and connects at once, without waiting for Connect to
    // be enabled.
    ReadSerialSettings(item->data(0, Qt::UserRole).toInt());
    OnConnect();
  });
  // A click beside the rows: nothing is chosen any more.
  connect(results_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (results_->selectedItems().isEmpty()) connect_->setEnabled(false);
  });
  connect(results_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // Moving the current row with the keyboard takes the same path as a click; a null current item
    // is left to itemSelectionChanged.
    if (item != nullptr) OnResultClicked(item);
  });
}

// Connect is enabled only after the row's ID and the current serial settings have been copied into
// params_.
void SearchDlg::OnResultClicked(QTreeWidgetItem* item) {
  if (item == nullptr) {
    connect_->setEnabled(false);
    return;
  }
  ReadSerialSettings(item->data(0, Qt::UserRole).toInt());
  connect_->setEnabled(true);
}

void SearchDlg::ReadSerialSettings(int serverId) {
  const int port = comPort_->currentIndex();
  // With no port chosen (index -1, for example with an empty port list), params_ keeps its earlier
  // values.
  if (port < 0 || port >= static_cast<int>(ports_.size())) return;
  uint32_t number = 0;
  // A port name the helper cannot turn into a number leaves the previous comPort in place.
  if (ComPortNumberOfName(ports_[static_cast<std::size_t>(port)], &number))
    params_.comPort = static_cast<int>(number);
  // These are the same mappings as in the constructor: combo index 0 is baud code 6 and stop-bits
  // index 0 is one stop bit; data bits are always 8.
  params_.baudCode = baudRate_->currentIndex() + 6;
  params_.parity = parity_->currentIndex();
  params_.dataBits = 8;
  params_.stopBits = stopBits_->currentIndex() + 1;
  // OnScan passes 0 so that the serial settings are taken while the server ID stays as it was.
  if (serverId != 0) params_.serverId = serverId;
}

void SearchDlg::OnScan() {
  // Both IDs must be whole numbers from 1 to kMaxSearchServerId; if either fails, one range
  // warning is shown and nothing is scanned.
  auto first = IntegerInRange(firstId_->text(), 1, kMaxSearchServerId);
  auto last = IntegerInRange(lastId_->text(), 1, kMaxSearchServerId);
  if (!first || !last) {
    context_.prompt.ShowMessage(this,
                                {RangeMessageText(1, kMaxSearchServerId), MessageIcon::Warning});
    return;
  }
  if (*last < *first) {
    // A reversed range is swapped and shown back in the edits, so 20 and 5 become 5 and 20.
    std::swap(*first, *last);
    firstId_->setText(QString::number(*first));
    lastId_->setText(QString::number(*last));
  }
  // Without a chosen timeout the scan does nothing and shows no message.
  if (timeout_->currentIndex() < 0) return;
  ReadSerialSettings(0);

  // progress_ keeps the SearchProgress alive past the dialog; each scan replaces the one before.
  progress_ = std::make_unique<SearchProgress>();
  SearchProgress& progress = *progress_;
  ScanSettings& scan = context_.runtime.scan;
  // The settings are stored with the same index offsets before the scan runs, so the next
  // SearchDlg opens with them.
  scan.baudCode = static_cast<uint32_t>(baudRate_->currentIndex() + 6);
  scan.timeoutIndex = static_cast<uint32_t>(timeout_->currentIndex());
  scan.firstServerId = static_cast<uint32_t>(*first);
  scan.lastServerId = static_cast<uint32_t>(*last);
  scan.parity = static_cast<uint32_t>(parity_->currentIndex());
  scan.stopBits = static_cast<uint32_t>(stopBits_->currentIndex() + 1);

  // The counter starts one below the first ID, so IDs 5 to 20 give currentId 4 and lastId 20.
  progress.currentId = *first - 1;
  progress.lastId = *last;
  progress.probe = params_;
  progress.probe.dataBits = 8;
  // Timeout entries map to 100 ms steps: index 0 gives 100 ms and index 4 gives 500 ms.
  progress.timeoutMs = 100 * (timeout_->currentIndex() + 1);
  {
    // The progress dialog lives in its own block, so its destructor, which joins the thread, has
    // run before progress is read below.
    SearchProgressDlg dlg(context_.link, progress, this);
    dlg.exec();
    // The thread has ended; an abort from Stop is let go so that the link works again.
    if (dlg.aborted()) context_.link.Disconnect();
  }
  // After a failed scan, the earlier result rows and foundIds_ stay as they were.
  if (progress.errorCode != 0) {
    context_.prompt.ShowMessage(
        this, {QStringLiteral("Scan failed!\n\nError Code = %1").arg(progress.errorCode.load()),
               MessageIcon::Warning});
    return;
  }
  foundIds_ = FoundServerIds(progress);
  results_->clear();
  // Clearing the list removes any selection, so Connect waits for a new choice.
  connect_->setEnabled(false);
  for (uint8_t id : foundIds_) {
    auto* item = new QTreeWidgetItem(results_, {QString::number(id)});
    // The ID is stored in UserRole as an int; clicks and double clicks read it back for
    // ReadSerialSettings.
    item->setData(0, Qt::UserRole, int{id});
  }
}

void SearchDlg::OnConnect() {
  // A second Connect while the first is still busy, for example from a double click, is ignored.
  if (busy_.Busy()) return;
  int handle = 0;
  const int added = context_.link.AddSensor(&handle, params_);
  // The message reads KMX_ERR_CONTEXT as this port and server ID being already registered; any
  // other failure of AddSensor returns without a message.
  if (added == KMX_ERR_CONTEXT) {
    context_.prompt.ShowMessage(
        this, {QStringLiteral("COM%1 (Server ID : %2) sensor already exist in list.")
                   .arg(params_.comPort)
                   .arg(params_.serverId),
               MessageIcon::Information});
    return;
  }
  if (added != KMX_OK) return;
  // cancelled_ is cleared before each connect; reject sets it only while busy_ is running the
  // call.
  cancelled_ = false;
  // Run blocks here until the worker returns or Cancel aborts it; the lambda captures the handle
  // by value.
  const int connected = busy_.Run([this, handle] { return context_.link.Connect(handle); }, true);
  if (cancelled_) {
    // Also after a connect that succeeded meanwhile: the user asked for no sensor. Disconnect
    // also lets the link work again after the aborted call.
    context_.link.Disconnect();
    context_.link.RemoveSensor(handle);
    QDialog::reject();
    return;
  }
  // A failed connect leaves no sensor behind, since it is disconnected and removed again, and the
  // dialog stays open for another try.
  if (connected != KMX_OK) {
    context_.prompt.ShowMessage(this, {QStringLiteral("Can't connect!"), MessageIcon::Information});
    context_.link.Disconnect();
    context_.link.RemoveSensor(handle);
    return;
  }
  // handle_ is what handle() reports to the caller after accept.
  handle_ = handle;
  context_.prompt.ShowMessage(this, {QStringLiteral("Connect success!"), MessageIcon::Information});
  // The history entry records the settings used for this connect, each widened to uint32_t.
  const HistoryEntry entry{
      static_cast<uint32_t>(params_.comPort),  static_cast<uint32_t>(params_.serverId),
      static_cast<uint32_t>(params_.baudCode), static_cast<uint32_t>(params_.parity),
      static_cast<uint32_t>(params_.dataBits), static_cast<uint32_t>(params_.stopBits)};
  WriteHistory(context_.runtime.historyPath, entry, history_);
  // The sensor is registered and connected now: the ID edits are not checked again, so the pane
  // always gets its tree item.
  accept();
}

void SearchDlg::reject() {
  // While a connect runs, Cancel and Escape only abort it; OnConnect sees cancelled_ when Run
  // returns and closes the dialog itself.
  if (busy_.Busy()) {
    cancelled_ = true;
    busy_.Abort();
    return;
  }
  QDialog::reject();
}

}  // namespace kmx::app
