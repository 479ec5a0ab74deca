/*
 * Lets the user pick serial settings and a server ID, or an earlier connection from the history
 * file, and connect. The history is read once on opening. Selecting a row copies its entry into
 * the fields, and Remove erases the entry, rewrites the file and rebuilds the list. Connect packs
 * the field selections into a ConnectForm for RunConnect, which runs the attempt through busy_ on
 * a worker thread while Cancel stays usable. cancelled_ tells the attempt that the user gave up,
 * and on success the handle is kept and the dialog accepted.
 */
#include "ui/connect_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/com_names.h"
#include "core/connect_request.h"
#include "core/name_tables.h"
#include "platform/user_prompt.h"
#include "ui/dialog_parts.h"

namespace kmx::app {
namespace {

QString Text(std::wstring_view text) {
  // The size is passed explicitly because a wstring_view need not end with a null.
  return QString::fromWCharArray(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t N>
void Fill(QComboBox* combo, const std::array<std::wstring_view, N>& texts) {
  // Items go in table order, so an item's index is its position in the table. TakeEntry and
  // FillHistoryList rely on this for baud, parity and stop bits.
  for (std::wstring_view t : texts) combo->addItem(Text(t));
}

// Entries with a value outside these ranges stay in the history but get no row.
bool InRange(const HistoryEntry& e) {
  // The baud code range 6 to 16 matches the offset of 6 by which FillHistoryList indexes
  // BaudRateTexts.
  return e.comPort >= 1 && e.comPort <= 256 && e.serverId >= kMinServerId &&
         e.serverId <= kMaxServerId && e.baudCode >= 6 && e.baudCode <= 16 && e.parity <= 2 &&
         (e.dataBits == 7 || e.dataBits == 8) && (e.stopBits == 1 || e.stopBits == 2);
}

// A caption and its field; the label names the field for screen readers.
QLabel* Caption(const QString& text, QWidget* field, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  // A null field gives a caption with no buddy, as for the fixed data bits.
  if (field != nullptr) label->setBuddy(field);
  return label;
}

}  // namespace

ConnectDlg::ConnectDlg(SensorLink& link, UserPrompt& prompt, std::filesystem::path historyFile,
                       std::vector<std::wstring> ports, QWidget* parent)
    : QDialog(parent),
      link_(link),
      prompt_(prompt),
      historyFile_(std::move(historyFile)),
      ports_(std::move(ports)),
      busy_(this, link) {
  setWindowTitle(QStringLiteral("Sensor Connect"));
  setObjectName(QStringLiteral("ConnectDlg"));

  comPort_ = new QComboBox(this);
  serverId_ = new QLineEdit(this);
  baudRate_ = new QComboBox(this);
  parity_ = new QComboBox(this);
  stopBits_ = new QComboBox(this);
  historyList_ = new QTreeWidget(this);
  remove_ = new QPushButton(QStringLiteral("Remove"), this);
  connect_ = new QPushButton(QStringLiteral("Connect"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  busyBar_ = new QProgressBar(this);
  busyBar_->setRange(0, 0);  // runs without a known end
  busyBar_->setTextVisible(false);
  busyBar_->setAccessibleName(QStringLiteral("Connecting"));

  auto* fields = new QGridLayout;
  fields->addWidget(Caption(QStringLiteral("Com Port:"), comPort_, this), 0, 0);
  fields->addWidget(comPort_, 0, 1);
  fields->addWidget(Caption(QStringLiteral("Server ID:"), serverId_, this), 0, 2);
  fields->addWidget(serverId_, 0, 3);
  fields->addWidget(Caption(QStringLiteral("Baud Rate:"), baudRate_, this), 1, 0);
  fields->addWidget(baudRate_, 1, 1);
  // Data bits are not selectable: the label shows a fixed 8.
  auto* dataBits = Caption(QStringLiteral("8"), nullptr, this);
  fields->addWidget(Caption(QStringLiteral("Data Bits:"), nullptr, this), 1, 2);
  fields->addWidget(dataBits, 1, 3);
  fields->addWidget(Caption(QStringLiteral("Parity:"), parity_, this), 2, 0);
  fields->addWidget(parity_, 2, 1);
  fields->addWidget(Caption(QStringLiteral("Stop Bits:"), stopBits_, this), 2, 2);
  fields->addWidget(stopBits_, 2, 3);
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);

  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);

  auto* historyRow = new QHBoxLayout;
  historyRow->addWidget(Caption(QStringLiteral("History"), historyList_, this));
  historyRow->addStretch(1);
  historyRow->addWidget(remove_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(connect_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
  connect_->setDefault(true);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(busyBar_, 1);
  bottom->addWidget(buttons);
  // The bar keeps its place while hidden, and Cancel is the one control left enabled while
  // connecting.
  busy_.SetIndicator(busyBar_);
  busy_.KeepEnabled(cancel_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(separator);
  layout->addLayout(historyRow);
  layout->addWidget(historyList_, 1);
  layout->addLayout(bottom);

  historyList_->setRootIsDecorated(false);
  historyList_->setSelectionMode(QAbstractItemView::SingleSelection);
  historyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  historyList_->setAllColumnsShowFocus(true);
  historyList_->setUniformRowHeights(true);
  // The sum of the five column widths set in FillHistoryList, plus a small margin.
  historyList_->setMinimumWidth(96 + 82 + 97 + 64 + 100 + 8);

  connect(connect_, &QPushButton::clicked, this, &ConnectDlg::OnConnect);
  connect(cancel_, &QPushButton::clicked, this, &ConnectDlg::reject);
  connect(remove_, &QPushButton::clicked, this, &ConnectDlg::OnRemove);
  connect(historyList_, &QTreeWidget::itemSelectionChanged, this, &ConnectDlg::OnHistorySelection);
  // Clicking a row that is already selected does not change the selection, so it is handled too.
  // This puts the entry back into fields the user may have edited.
  connect(historyList_, &QTreeWidget::itemClicked, this, [this] { OnHistorySelection(); });
  connect(historyList_, &QTreeWidget::itemDoubleClicked, this, [this] {
    OnHistorySelection();
    OnConnect();
  });

  // Opening: the history, the ports, the settings' choices, then the history list.
  ReadHistory(historyFile_, history_);
  for (const std::wstring& port : ports_) comPort_->addItem(QString::fromStdWString(port));
  // Index -1 leaves the box empty when no port is present.
  comPort_->setCurrentIndex(ports_.empty() ? -1 : 0);
  Fill(baudRate_, BaudRateTexts);
  baudRate_->setCurrentIndex(3);  // 9600
  Fill(parity_, ParityTexts);
  parity_->setCurrentIndex(0);
  Fill(stopBits_, StopBitsTexts);
  stopBits_->setCurrentIndex(0);
  serverId_->setText(QStringLiteral("1"));
  FillHistoryList();
  NameFieldsByTheirLabels(this);
}

void ConnectDlg::FillHistoryList() {
  // Clearing the list changes the selection; filling_ makes OnHistorySelection ignore that while
  // rows are rebuilt.
  filling_ = true;
  historyList_->clear();
  historyList_->setColumnCount(5);
  historyList_->setHeaderLabels({Text(SerialFieldNames[0]), Text(SerialFieldNames[1]),
                                 Text(SerialFieldNames[2]), Text(SerialFieldNames[3]),
                                 Text(SerialFieldNames[5])});
  const int widths[] = {96, 82, 97, 64, 100};
  for (int c = 0; c < 5; ++c) historyList_->setColumnWidth(c, widths[c]);

  if (history_.empty()) history_.push_back(kDefaultHistoryEntry);  // in memory only
  for (std::size_t i = 0; i < history_.size(); ++i) {
    const HistoryEntry& e = history_[i];
    if (!InRange(e)) continue;
    auto* row = new QTreeWidgetItem(historyList_);
    row->setText(0, QStringLiteral("COM%1").arg(e.comPort));
    row->setText(1, QString::number(e.serverId));
    row->setText(2, Text(BaudRateTexts[e.baudCode - 6]));
    row->setText(3, Text(ParityTexts[e.parity]));
    row->setText(4, QString::number(e.stopBits));
    // Rows skip entries that fail InRange, so each row keeps the index of its entry in history_
    // rather than relying on its row number.
    row->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  filling_ = false;

  historyList_->clearSelection();
  selectedEntry_ = -1;
  if (QTreeWidgetItem* first = historyList_->topLevelItem(0)) {
    historyList_->setCurrentItem(first);  // selects it and takes its entry into the fields
  }
  // Called directly as well, so Remove is disabled when the list has no rows.
  OnHistorySelection();
}

void ConnectDlg::OnHistorySelection() {
  if (filling_) return;
  const QList<QTreeWidgetItem*> rows = historyList_->selectedItems();
  // Example: with entry 0 skipped, the first row holds 1 and selects history_[1].
  selectedEntry_ = rows.isEmpty() ? -1 : rows.first()->data(0, Qt::UserRole).toInt();
  if (selectedEntry_ >= 0) TakeEntry(history_[static_cast<std::size_t>(selectedEntry_)]);
  remove_->setEnabled(selectedEntry_ >= 0);
}

void ConnectDlg::TakeEntry(const HistoryEntry& e) {
  int port = -1;
  if (e.comPort >= 1 && e.comPort <= 256) {
    const int index = FindComPortIndex(ports_, e.comPort);
    // An index not below the item count leaves -1, so no port is chosen.
    if (index < comPort_->count()) port = index;
  }
  comPort_->setCurrentIndex(port);
  // An out-of-range server ID leaves the field's current text unchanged. Out-of-range settings
  // below clear their box with -1.
  if (e.serverId >= kMinServerId && e.serverId <= kMaxServerId) {
    serverId_->setText(QString::number(e.serverId));
  }
  baudRate_->setCurrentIndex(e.baudCode >= 6 && e.baudCode <= 16 ? static_cast<int>(e.baudCode) - 6
                                                                 : -1);
  parity_->setCurrentIndex(e.parity <= 2 ? static_cast<int>(e.parity) : -1);
  stopBits_->setCurrentIndex(e.stopBits == 1 || e.stopBits == 2 ? static_cast<int>(e.stopBits) - 1
                                                                : -1);
}

void ConnectDlg::OnConnect() {
  // The local event loop of a running attempt still delivers clicks, so a second Connect, such as
  // from a double-click, is ignored.
  if (busy_.Busy()) return;
  ConnectForm form;
  form.portNames = ports_;
  form.comPortSelection = comPort_->currentIndex();
  form.serverIdText = serverId_->text();
  form.baudSelection = baudRate_->currentIndex();
  form.paritySelection = parity_->currentIndex();
  form.stopBitsSelection = stopBits_->currentIndex();

  // Reset before each attempt; reject sets it while the attempt runs.
  cancelled_ = false;
  const ConnectOutcome outcome = RunConnect(
      link_, form, historyFile_, history_,
      [this](std::function<int()> connect) { return busy_.Run(std::move(connect), true); },
      [this] { return cancelled_; });
  if (outcome.cancelled) {
    // Calls the base reject, so the dialog closes with no message.
    QDialog::reject();
    return;
  }
  prompt_.ShowMessage(this, outcome.message);
  // When the server ID field caused the outcome, focus moves there with its text selected for
  // retyping.
  if (outcome.serverIdField) {
    serverId_->setFocus();
    serverId_->selectAll();
  }
  if (!outcome.accepted) return;
  handle_ = outcome.handle;
  connected_ = true;
  accept();
}

// While an attempt runs, Cancel, Escape or closing the window asks it to stop instead of closing.
// OnConnect closes the dialog if the outcome comes back cancelled.
void ConnectDlg::reject() {
  if (busy_.Busy()) {
    cancelled_ = true;
    busy_.Abort();
    return;
  }
  QDialog::reject();
}

void ConnectDlg::OnRemove() {
  if (selectedEntry_ < 0) return;
  // The file is rewritten at once, and the rebuilt list selects its first row again.
  history_.erase(history_.begin() + selectedEntry_);
  WriteHistoryList(historyFile_, history_);
  FillHistoryList();
}

}  // namespace kmx::app
