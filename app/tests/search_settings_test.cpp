// The window-free parts of the sensor search, service mode, serial number and UUID writes and the
// firmware update, against a scripted link.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <numeric>
#include <thread>

#include "core/firmware_image.h"
#include "core/identity_write.h"
#include "core/sensor_search.h"
#include "core/service_marker.h"
#include "test_support.h"

namespace {

using namespace kmx::app;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// A link whose IDs in `answering` answer; `failAt` gives another result for one ID.
void ScriptBus(NiceMock<kmx::apptest::MockSensorLink>& link, std::vector<int> answering,
               int failAt = 0, int failCode = 0, std::vector<int>* probed = nullptr) {
  // The capture is by value, so the pointer to `probed` is copied. IDs in `answering` return
  // KMX_OK, `failAt` returns `failCode`, and any other ID times out, like a silent address.
  ON_CALL(link, FindSensor(_, _)).WillByDefault([=](const KmxSensorParams& p, int) {
    if (probed != nullptr) probed->push_back(static_cast<int>(p.serverId));
    if (static_cast<int>(p.serverId) == failAt) return failCode;
    for (int id : answering) {
      if (id == static_cast<int>(p.serverId)) return KMX_OK;
    }
    return KMX_ERR_TIMEOUT;
  });
}

void StartRange(SearchProgress& progress, int first, int last) {
  // currentId holds the last ID taken, so before any probe it is first - 1. For the range 1..20 it
  // starts at 0, and the probes run from 1 through 20.
  progress.currentId = first - 1;
  progress.lastId = last;
  progress.run = true;
}

TEST(SensorSearch, ProbesTheInclusiveRangeAndFlagsTheAnsweringIds) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  std::vector<int> probed;
  ScriptBus(link, {3, 17}, 0, 0, &probed);
  SearchProgress progress;
  progress.timeoutMs = 200;
  StartRange(progress, 1, 20);
  RunSensorSearch(link, progress);
  EXPECT_EQ(FoundServerIds(progress), (std::vector<uint8_t>{3, 17}));
  EXPECT_EQ(progress.foundCount, 2);
  // The range includes both ends: 20 probes for 1..20. The timeouts of the silent IDs leave
  // errorCode at 0.
  EXPECT_EQ(probed.size(), 20u);
  EXPECT_EQ(probed.front(), 1);
  EXPECT_EQ(probed.back(), 20);
  EXPECT_EQ(progress.errorCode, 0);
  // A scan that runs to its end sets done and clears run.
  EXPECT_TRUE(progress.done);
  EXPECT_FALSE(progress.run);
}

TEST(SensorSearch, OneIdRangeProbesOnce) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  std::vector<int> probed;
  ScriptBus(link, {5}, 0, 0, &probed);
  SearchProgress progress;
  StartRange(progress, 5, 5);
  RunSensorSearch(link, progress);
  // When the first and last IDs are equal, exactly one probe is made.
  EXPECT_EQ(probed, std::vector<int>{5});
  EXPECT_EQ(FoundServerIds(progress), std::vector<uint8_t>{5});
}

TEST(SensorSearch, AnotherFailureEndsTheScanWithItsCode) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  std::vector<int> probed;
  // ID 4 returns KMX_ERR_PORT_OPEN. Probing stops at 4 and that code is kept as the scan's error.
  ScriptBus(link, {2}, 4, KMX_ERR_PORT_OPEN, &probed);
  SearchProgress progress;
  StartRange(progress, 1, 10);
  RunSensorSearch(link, progress);
  EXPECT_EQ(progress.errorCode, KMX_ERR_PORT_OPEN);
  EXPECT_EQ(probed.back(), 4);
  EXPECT_TRUE(progress.done);
}

TEST(SensorSearch, StopDuringAProbeKeepsEarlierResultsAndDropsItsAnswer) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  SearchProgress progress;
  // Clearing run inside the probe of ID 6 acts as Stop pressed while that probe waits. Its KMX_OK
  // answer is dropped, only 2 is found, and currentId stays at 6.
  ON_CALL(link, FindSensor(_, _)).WillByDefault([&](const KmxSensorParams& p, int) {
    if (p.serverId == 6) progress.run = false;  // the user pressed Stop while ID 6 was probed
    return p.serverId == 2 || p.serverId == 6 ? KMX_OK : KMX_ERR_TIMEOUT;
  });
  StartRange(progress, 1, 247);
  RunSensorSearch(link, progress);
  EXPECT_EQ(FoundServerIds(progress), std::vector<uint8_t>{2});
  EXPECT_EQ(progress.currentId, 6);
  EXPECT_TRUE(progress.done);
}

TEST(SensorSearch, StopFromAnotherThreadEndsTheScan) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  // Each probe sleeps 1 ms, so the main thread can clear run while the scan is still going.
  ON_CALL(link, FindSensor(_, _)).WillByDefault([](const KmxSensorParams&, int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return KMX_ERR_TIMEOUT;
  });
  SearchProgress progress;
  StartRange(progress, 1, 247);
  std::thread scan([&] { RunSensorSearch(link, progress); });
  while (progress.currentId < 3) std::this_thread::yield();
  // run is cleared only after currentId has passed 3, so the scan has already started. It must
  // then end well before ID 247.
  progress.run = false;
  scan.join();
  EXPECT_TRUE(progress.done);
  EXPECT_LT(progress.currentId, 247);
}

// Stop also aborts the probe in flight (the dialog calls AbortCall): the aborted probe is the end
// of the scan, not its failure, and the IDs found before it stay.
TEST(SensorSearch, AProbeAbortedByStopIsNoFailure) {
  NiceMock<kmx::apptest::MockSensorLink> link;
  SearchProgress progress;
  ON_CALL(link, FindSensor(_, _)).WillByDefault([&](const KmxSensorParams& p, int) {
    // IDs below 5 behave normally. ID 5 clears run and returns KMX_ERR_ABORTED, and the scan ends
    // with errorCode 0.
    if (p.serverId < 5) return p.serverId == 2 ? KMX_OK : KMX_ERR_TIMEOUT;
    progress.run = false;  // Stop, while ID 5 waits for its answer
    return KMX_ERR_ABORTED;
  });
  StartRange(progress, 1, 247);
  RunSensorSearch(link, progress);
  EXPECT_EQ(progress.errorCode, 0);
  EXPECT_EQ(FoundServerIds(progress), std::vector<uint8_t>{2});
  EXPECT_EQ(progress.currentId, 5);
  EXPECT_TRUE(progress.done);
}

TEST(SensorSearch, RememberedSettingsAreCorrected) {
  struct Case {
    ScanSettings in, out;
  };
  // The fields are baudCode, timeoutIndex, firstServerId, lastServerId, parity and stopBits.
  // Out-of-range values fall back to 9, 9, 1 and 247, parity 5 becomes 0, and stop bits 0 becomes
  // 1. A first ID above the last one, as in 247..1, is kept.
  const Case cases[] = {
      {{9, 9, 1, 247, 0, 0}, {9, 9, 1, 247, 0, 1}},    // the start-up stop bits of 0
      {{13, 3, 10, 30, 5, 2}, {13, 3, 10, 30, 0, 2}},  // parity 5 shows "None"
      {{3, 12, 0, 300, 1, 3}, {9, 9, 1, 247, 1, 1}},   // everything out of range
      {{16, 0, 247, 1, 2, 1}, {16, 0, 247, 1, 2, 1}},  // valid, kept as it is
  };
  for (const Case& c : cases) {
    ScanSettings s = c.in;
    CorrectScanSettings(s);
    // The tie compares all six fields at once, so a failure prints every field.
    EXPECT_EQ(
        std::tie(s.baudCode, s.timeoutIndex, s.firstServerId, s.lastServerId, s.parity, s.stopBits),
        std::tie(c.out.baudCode, c.out.timeoutIndex, c.out.firstServerId, c.out.lastServerId,
                 c.out.parity, c.out.stopBits));
  }
}

TEST(SensorSearch, ComPortNumberOfPortNames) {
  struct Case {
    const wchar_t* name;
    bool ok;
    uint32_t port;
  };
  // ttyUSB0 has no COM number and still succeeds with port 0. An overflowing number fails.
  const Case cases[] = {
      {L"COM7", true, 7},        {L"USB Serial Port (COM12)", true, 12},
      {L"COMx (COM3)", true, 3},  // no digits after the first "COM": those after "(COM"
      {L"ttyUSB0", true, 0},     {L"COM99999999999", false, 42},
  };
  for (const Case& c : cases) {
    // The value 42 shows that a failed call leaves the port untouched.
    uint32_t port = 42;
    EXPECT_EQ(ComPortNumberOfName(c.name, &port), c.ok)
        << QString::fromWCharArray(c.name).toStdString();
    EXPECT_EQ(port, c.port) << QString::fromWCharArray(c.name).toStdString();
  }
}

TEST(SensorSearch, ProgressTextBeforeTheFirstProbeShowsFirstIdMinusOne) {
  // The arguments are the current ID, the last ID and the found count. Spinner step 3 shows a
  // backslash and step 4 a bar.
  EXPECT_EQ(SearchProgressText(9, 30, 0), L"Processing, Please wait...(9/30)\nSensor Found:0");
  EXPECT_EQ(SpinnerText(3), L"\\");
  EXPECT_EQ(SpinnerText(4), L"|");
}

TEST(ServiceMode, MarkerFile) {
  struct Case {
    const char* content;  // null: no file
    bool passes;
  };
  // The file K7481.K7481 passes only when its first word, after leading spaces and newlines, is
  // exactly the code. Case matters, and a longer word, a word in front, an empty file and a
  // missing file all fail.
  const Case cases[] = {
      {nullptr, false},     {"", false},      {"K7481", true},   {"K7481 and more words\n", true},
      {"  \n K7481", true}, {"k7481", false}, {"K74810", false}, {"X K7481", false},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    if (c.content != nullptr) std::ofstream(folder / "K7481.K7481") << c.content;
    EXPECT_EQ(MarkerFilePasses(folder, QStringLiteral("K7481")), c.passes)
        << (c.content ? c.content : "(none)");
  }
  QTemporaryDir dir;
  // An empty code never passes, even in a folder that has no marker file.
  EXPECT_FALSE(MarkerFilePasses(dir.path().toStdString(), QString()));
}

TEST(IdentityWrite, SerialNumberFormat) {
  // A serial number has exactly eight characters, the first seven of them digits. The last may be
  // a letter, and a non-ASCII character fails.
  const std::pair<QString, bool> cases[] = {
      {"12345678", true},
      {"1234567", false},
      {"A2345678", false},
      {"1234567A", true},
      {"123456789", false},
      {"", false},
      {QString::fromUtf8("1234567\u00e9"), false},
  };
  for (const auto& [text, valid] : cases)
    EXPECT_EQ(SerialNumberValid(text), valid) << text.toStdString();
}

TEST(IdentityWrite, UuidFormat) {
  // Thirty-two hex digits without hyphens get hyphens in groups of 8-4-4-4-12. Text that already
  // has hyphens is returned as it is, even with the hyphens misplaced, as long as 32 hex digits
  // remain. The first character must not be a lower-case letter, while later letters keep their
  // case.
  const std::pair<QString, std::optional<QString>> cases[] = {
      {"5F0C8F4E2D3B4C1A9E770A1B2C3D4E5F", QString("5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F")},
      {"5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F", QString("5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F")},
      {"5F0C8F4E2D3B-4C1A-9E77-0A1B2-C3D4E5F", QString("5F0C8F4E2D3B-4C1A-9E77-0A1B2-C3D4E5F")},
      {"5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5", std::nullopt},    // 35 characters
      {"5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5FF", std::nullopt},  // 37
      {"5F0C8F4E-2D3B-4C1A-9E77--A1B2C3D4E5F", std::nullopt},   // 31 without hyphens
      {"af0c8f4e2d3b4c1a9e770a1b2c3d4e5f", std::nullopt},       // lower-case first
      {"Af0c8f4e2d3b4c1a9e770a1b2c3d4e5f", QString("Af0c8f4e-2d3b-4c1a-9e77-0a1b2c3d4e5f")},
      {QString::fromUtf8("5F0C8F4E2D3B4C1A9E770A1B2C3D4E5\u00c4"), std::nullopt},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(UuidToWrite(text), expected) << text.toStdString();
  // A generated UUID must pass its own check unchanged and be upper-case throughout.
  const QString generated = GenerateUuidText();
  EXPECT_EQ(UuidToWrite(generated), generated);
  EXPECT_EQ(generated, generated.toUpper());
}

TEST(IdentityWrite, BothWritesAreTriedAndReportedTogether) {
  struct Case {
    int serialRc, uuidRc;
    QString text;
    MessageIcon icon;
  };
  // Both writes always run, and each half of the message reports its own result. Any non-zero code
  // turns the icon into an error.
  const Case cases[] = {
      {0, 0, "Write SN sucess!\n\nWrite UUID sucess!", MessageIcon::Information},
      {80004, 0, "Write SN failed! Error code=80004\n\nWrite UUID sucess!", MessageIcon::Error},
      {0, 80006, "Write SN sucess!\n\nWrite UUID failed! Error code=80006", MessageIcon::Error},
  };
  for (const Case& c : cases) {
    NiceMock<kmx::apptest::MockSensorLink> link;
    std::vector<std::pair<int, std::string>> writes;
    ON_CALL(link, WriteSystemInfo(_, _, _)).WillByDefault([&](int, int id, const uint8_t* data) {
      // The mock takes the low byte of the object ID as the data length: 0x108 gives the 8 serial
      // characters and 0x424 gives 0x24 = 36 UUID characters. The serial number is written first.
      writes.emplace_back(id, std::string(reinterpret_cast<const char*>(data),
                                          static_cast<std::size_t>(id & 0xFF)));
      return id == kSerialNumberObject ? c.serialRc : c.uuidRc;
    });
    EXPECT_EQ(WriteSerialAndUuid(link, 3, "12345678", "5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F"),
              (UserMessage{c.text, c.icon}));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0], std::make_pair(0x108, std::string("12345678")));
    EXPECT_EQ(writes[1],
              std::make_pair(0x424, std::string("5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F")));
  }
}

// A good image: header with magic, byte sum and total length, then the payload.
std::vector<uint8_t> FirmwareFile(const std::vector<uint8_t>& payload) {
  // The header is 64 bytes: the magic at offsets 0-3, the payload byte sum at 16-19 and the whole
  // file length at 20-23, both little-endian. For payload {1, 2, 250, 251, 9} the sum is 513 =
  // 0x201 and the length is 69.
  std::vector<uint8_t> file(64, 0);
  std::copy_n("QNRB", 4, file.begin());
  const uint32_t sum = std::accumulate(payload.begin(), payload.end(), uint32_t{0});
  const auto length = static_cast<uint32_t>(64 + payload.size());
  for (int i = 0; i < 4; ++i) {
    file[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
    file[20 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  for (uint8_t b : payload) file.push_back(b);
  return file;
}

TEST(FirmwareImage, HeaderChecks) {
  const std::vector<uint8_t> payload{1, 2, 250, 251, 9};
  auto changedByte = FirmwareFile(payload);
  // Offset 66 is payload byte 2, so only the sum check fails.
  changedByte[66] ^= 0x10;
  auto badMagic = FirmwareFile(payload);
  badMagic[3] = 'X';
  auto payloadLength = FirmwareFile(payload);
  // The length byte becomes 5, the payload alone, instead of 69 with the header.
  payloadLength[20] = static_cast<uint8_t>(payload.size());
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::optional<QString> error;
  };
  // A header with no payload is a good file, and a file of 63 bytes, too short for the header,
  // reports the same error as one that cannot be opened.
  const Case cases[] = {
      {"good", FirmwareFile(payload), std::nullopt},
      {"header only", FirmwareFile({}), std::nullopt},
      {"one payload byte changed", changedByte, QString("Bit check error!")},
      {"wrong magic", badMagic, QString("Firmware ID error!")},
      {"length counts only the payload", payloadLength, QString("Firmware Length error!")},
      {"shorter than a header", std::vector<uint8_t>(63, 0), QString("Can not open file!")},
  };
  for (const Case& c : cases) {
    const auto error = CheckFirmwareBytes(c.bytes);
    EXPECT_EQ(error.has_value(), c.error.has_value()) << c.name;
    // The texts are compared only when both sides hold an error; a mismatch in presence is already
    // reported above.
    if (error && c.error) {
      EXPECT_EQ(error->text, *c.error) << c.name;
      EXPECT_EQ(error->icon, MessageIcon::Error);
    }
  }
}

TEST(FirmwareImage, UpdateSendsThePayloadOnlyAfterEveryCheckPassed) {
  QTemporaryDir dir;
  const std::filesystem::path good = dir.filePath("good.bin").toStdString();
  const std::filesystem::path bad = dir.filePath("bad.bin").toStdString();
  const std::filesystem::path tiny = dir.filePath("tiny.bin").toStdString();
  const std::vector<uint8_t> payload{7, 7, 7, 200};
  auto write = [](const std::filesystem::path& p, const std::vector<uint8_t>& b) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  write(good, FirmwareFile(payload));
  auto corrupt = FirmwareFile(payload);
  // Changing the last payload byte from 200 to 0 breaks the sum.
  corrupt.back() = 0;
  write(bad, corrupt);
  write(tiny, {'Q', 'N', 'R', 'B'});

  NiceMock<kmx::apptest::MockSensorLink> link;
  std::vector<uint8_t> sent;
  int transferResult = KMX_OK;
  ON_CALL(link, FirmwareUpdate(_, _, _))
      .WillByDefault([&](int, unsigned size, const uint8_t* image) {
        sent.assign(image, image + size);
        return transferResult;
      });
  // Only the two runs on the good file reach the transfer and reset progress; file errors never
  // do.
  EXPECT_CALL(link, ResetProgress(4)).Times(2);

  FirmwareUpdateOutcome outcome = RunFirmwareUpdate(link, 4, good);
  // Success gives result 1, and only the payload, without its 64-byte header, is sent.
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(sent, payload);

  // The mock captures transferResult by reference, so this change applies to the next transfer.
  transferResult = KMX_ERR_TIMEOUT;
  outcome = RunFirmwareUpdate(link, 4, good);
  EXPECT_EQ(outcome.result, 8);
  EXPECT_EQ(outcome.transferCode, KMX_ERR_TIMEOUT);
  EXPECT_FALSE(outcome.fileError);

  // Clearing sent lets the final check show that no file-error run sent anything.
  sent.clear();
  for (const auto& [file, text] :
       {std::pair{bad, "Bit check error!"}, std::pair{tiny, "Can not open file!"},
        std::pair{std::filesystem::path(dir.filePath("none.bin").toStdString()),
                  "Can not open file!"}}) {
    outcome = RunFirmwareUpdate(link, 4, file);
    EXPECT_EQ(outcome.result, 8);
    EXPECT_EQ(outcome.transferCode, 0);
    ASSERT_TRUE(outcome.fileError);
    EXPECT_EQ(outcome.fileError->text, QString(text));
  }
  EXPECT_TRUE(sent.empty());
}

}  // namespace
