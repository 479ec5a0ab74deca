// Identification and connect: version texts, the family prefix, sampling-parameter codes, the
// connect sequence with its shared retry budget, the bus-scan probe and the identification reads.
#include <kmxlink/kmxlink.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "exchange.h"
#include "simulated_bus.h"

namespace {

using kmx::link::KmxSensorRecord;
using kmxsim::Fault;
using kmxsim::FaultKind;
using kmxtest::LoggedRequest;
using Clock = std::chrono::steady_clock;

std::span<const uint8_t> TextBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(Identification, VersionTexts) {
  struct Case {
    std::string text;
    int32_t major, minor, patch;
  };
  const Case cases[] = {
      {"1.0.7", 1, 0, 7}, {"2.10", 2, 10, 0}, {"1.2.3.4", 1, 2, 3}, {"V1.2", 381, 2, 0},
      {"", 0, 0, 0},      {"..5", 0, 0, 5},   {"12", 12, 0, 0},
  };
  for (const Case& c : cases) {
    KmxSensorRecord record;
    record.firmwareMajor = record.firmwareMinor = record.firmwarePatch = 99;
    kmx::link::DecodeVersion(TextBytes(c.text), record);
    EXPECT_EQ(record.firmwareMajor, c.major) << c.text;
    EXPECT_EQ(record.firmwareMinor, c.minor) << c.text;
    EXPECT_EQ(record.firmwarePatch, c.patch) << c.text;
  }
  // A long text wraps around (the sanitizer build would stop at a signed overflow).
  const std::string nines(63, '9');
  uint32_t expected = 0;
  for (char c : nines) expected = expected * 10u + static_cast<uint32_t>(c - '0');
  KmxSensorRecord record;
  kmx::link::DecodeVersion(TextBytes(nines), record);
  EXPECT_EQ(record.firmwareMajor, static_cast<int32_t>(expected));
}

TEST(Identification, FamilyPrefixIgnoresLetterCase) {
  struct Case {
    std::string model;
    bool family;
  };
  const Case cases[] = {{"KMX-T300", true}, {"kmx", true},    {"kMx9", true}, {"KM", false},
                        {"", false},        {"KMY-1", false}, {"xKMX", false}};
  for (const Case& c : cases)
    EXPECT_EQ(kmx::link::HasFamilyPrefix(TextBytes(c.model)), c.family) << c.model;
}

TEST(Identification, ParameterCodes) {
  struct Decoded {
    float deltaFrequency, deltaTime;
    int32_t fftType;
  };
  const auto decode = [](uint8_t byteCount, std::vector<uint16_t> values) {
    kmx::link::RegisterReply reply;
    reply.byteCount = byteCount;
    reply.registerCount = static_cast<uint8_t>(values.size());
    std::copy(values.begin(), values.end(), reply.registers.begin());
    KmxSensorRecord record;
    record.deltaFrequency = 1.0f;
    record.deltaTime = 1.0f;
    record.fftType = 9;
    kmx::link::DecodeParameters(reply, record);
    return Decoded{record.deltaFrequency, record.deltaTime, record.fftType};
  };
  for (uint16_t code : kmx::link::DeltaFrequencyCodes) {
    EXPECT_EQ(decode(8, {0, code, 7500, 0}).deltaFrequency, static_cast<float>(code) * 1e-4f);
  }
  for (uint16_t code : kmx::link::DeltaTimeCodes) {
    EXPECT_EQ(decode(8, {0, 8138, code, 0}).deltaTime, static_cast<float>(code) * 1e-8f);
  }
  const Decoded known = decode(8, {0xEEEE, 8138, 7500, 2});
  EXPECT_EQ(known.deltaFrequency, 0.8138f);
  // The code times the single-precision 1e-8: within a unit in the last place of 7.5e-5.
  EXPECT_EQ(known.deltaTime, 7500 * 1e-8f);
  EXPECT_FLOAT_EQ(known.deltaTime, 7.5e-5f);
  EXPECT_EQ(known.fftType, 2);
  const Decoded unknown = decode(8, {0, 8000, 7600, 0xFFFF});
  EXPECT_EQ(unknown.deltaFrequency, kmx::link::DefaultDeltaFrequency);
  EXPECT_EQ(unknown.deltaTime, kmx::link::DefaultDeltaTime);
  EXPECT_EQ(unknown.fftType, 65535);  // taken as unsigned
  const Decoded shortBlock = decode(6, {0, 8150, 7500});
  EXPECT_EQ(shortBlock.deltaFrequency, 1.0f);
  EXPECT_EQ(shortBlock.deltaTime, 1.0f);
  EXPECT_EQ(shortBlock.fftType, 9);
}

class Connect : public kmxtest::OneSimulatedSensor {
 protected:
  // A sensor with sampling parameters that differ from the defaults.
  Connect() {
    sim_.setHoldingRegister(0, 0x0201, 8150);
    sim_.setHoldingRegister(0, 0x0202, 7489);
    sim_.setHoldingRegister(0, 0x0203, 2);
    sim_.setIdentificationObject(0, 2, "2.10");
    handle_ = Add(Params());
  }

  // What the requests of the connect asked for, as "43/0" (object 0), "3/0x200x4" and so on.
  std::vector<std::string> Asked() const {
    std::vector<std::string> asked;
    for (const LoggedRequest& r : Requests()) {
      if (r.function() == 43) asked.push_back("43/" + std::to_string(r.bytes.at(4)));
      if (r.function() == 3) asked.push_back("3x" + std::to_string(r.count()));
    }
    return asked;
  }

  void ExpectDefaults() {
    float hz = 0, s = 0;
    kmxGetSensorDeltaFrequency(handle_, &hz);
    kmxGetSensorDeltaTime(handle_, &s);
    EXPECT_EQ(hz, kmx::link::DefaultDeltaFrequency);
    EXPECT_EQ(s, kmx::link::DefaultDeltaTime);
    EXPECT_EQ(Record(handle_).fftType, 0);
  }

  static Fault Refused(int function, int address, int count) {
    Fault f{FaultKind::ExceptionReply, function, address};
    f.count = count;
    return f;
  }

  int handle_ = -1;
};

TEST_F(Connect, ReadsVersionModelAndParametersAndLeavesThePortOpen) {
  ASSERT_EQ(kmxConnect(handle_), KMX_OK);
  int major = -1, minor = -1, patch = -1;
  float hz = 0, s = 0;
  kmxGetFirmwareVersion(handle_, &major, &minor, &patch);
  kmxGetSensorDeltaFrequency(handle_, &hz);
  kmxGetSensorDeltaTime(handle_, &s);
  EXPECT_EQ((std::array{major, minor, patch}), (std::array{2, 10, 0}));
  EXPECT_EQ(hz, 8150 * 1e-4f);
  EXPECT_EQ(s, 7489 * 1e-8f);
  EXPECT_EQ(Record(handle_).fftType, 2);
  EXPECT_EQ(Asked(), (std::vector<std::string>{"43/0", "43/3", "3x4"}));
  EXPECT_TRUE(PortOpen());
}

TEST_F(Connect, ModelNameMustCarryTheFamilyPrefix) {
  struct Case {
    const char* model;
    int expected;
  };
  const Case cases[] = {
      {"kmx-t300", KMX_OK}, {"KM", KMX_ERR_MODEL_MISMATCH}, {"ACME-300", KMX_ERR_MODEL_MISMATCH}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    sim_.setIdentificationObject(0, 5, c.model);
    Record(handle_).firmwareMajor = 0;
    EXPECT_EQ(kmxConnect(handle_), c.expected);
    EXPECT_EQ(PortOpen(), c.expected == KMX_OK);
    EXPECT_EQ(Record(handle_).firmwareMajor, 2);  // the version is kept either way
  }
}

// kmxConnect allows two failed attempts in all: whatever the identification steps used up is
// missing from the later steps, and the status register alone is the last resort.
TEST_F(Connect, SharedRetryBudgetAndFallbacks) {
  struct Case {
    const char* name;
    std::vector<Fault> faults;
    int expected;
    std::vector<std::string> asked;
    bool modelChecked;    // a model outside the family shows whether the check was made
    bool parametersRead;  // else the defaults
  };
  const Case cases[] = {
      {"basic identification fails twice",
       {Refused(43, 0, 2)},
       KMX_ERR_TIMEOUT,
       {"43/0", "43/0"},
       false,
       false},
      {"basic twice leaves one regular attempt, then the status alone",
       {Refused(43, 0, 1), Refused(43, 3, 1)},
       KMX_OK,
       {"43/0", "43/0", "43/3", "3x1"},
       false,
       false},
      {"regular never answers: no model check, defaults",
       {Refused(43, 3, 9)},
       KMX_OK,
       {"43/0", "43/3", "43/3", "3x1"},
       false,
       false},
      {"block refused, status alone answers",
       {Refused(3, 0x200, 1)},
       KMX_OK,
       {"43/0", "43/3", "3x4", "3x1"},
       true,
       false},
      {"block and status refused once, the repeated block answers",
       {Refused(3, 0x200, 2)},
       KMX_OK,
       {"43/0", "43/3", "3x4", "3x1", "3x4"},
       true,
       true},
      {"parameter reads never answer",
       {Refused(3, 0x200, 9)},
       KMX_ERR_TIMEOUT,
       {"43/0", "43/3", "3x4", "3x1", "3x4", "3x1", "3x1"},
       true,
       false},
      {"a short block counts as a failed read",
       {Fault{FaultKind::ShortReply, 3, 0x200}},
       KMX_OK,
       {"43/0", "43/3", "3x4", "3x1"},
       true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim_.clearFaults();
    for (const Fault& f : c.faults) sim_.addFault(f);
    sim_.setIdentificationObject(0, 5, c.modelChecked ? "KMX-T300" : "ACME");
    kmx::link::SetDefaultParameters(Record(handle_));
    Record(handle_).deltaFrequency = 1.0f;
    sim_.clearLog();
    EXPECT_EQ(kmxConnect(handle_), c.expected);
    EXPECT_EQ(Asked(), c.asked);
    if (c.expected != KMX_OK) continue;
    if (c.parametersRead) {
      EXPECT_EQ(Record(handle_).fftType, 2);
    } else {
      ExpectDefaults();
    }
  }
  // A failed basic identification closes the port; parameter reads failing to the end do not.
  sim_.clearFaults();
  sim_.addFault(Refused(43, 0, 2));
  EXPECT_EQ(kmxConnect(handle_), KMX_ERR_TIMEOUT);
  EXPECT_FALSE(PortOpen());
  sim_.addFault(Refused(3, 0x200, 9));
  EXPECT_EQ(kmxConnect(handle_), KMX_ERR_TIMEOUT);
  EXPECT_TRUE(PortOpen());
}

TEST_F(Connect, FindSensorProbesOneServerIdAndClosesThePort) {
  const KmxSensorParams present = Params(1);
  EXPECT_EQ(kmxFindSensor(&present, 500), KMX_OK);
  EXPECT_FALSE(PortOpen());
  const auto request = Requests().back().bytes;
  EXPECT_EQ(request, (std::vector<uint8_t>{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));

  const KmxSensorParams absent = Params(9);
  const auto start = Clock::now();
  EXPECT_EQ(kmxFindSensor(&absent, 100), KMX_ERR_TIMEOUT);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(95));
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_FALSE(PortOpen());
  // A sensor at another baud rate does not answer either.
  const KmxSensorParams otherBaud = Params(1, 16);
  EXPECT_EQ(kmxFindSensor(&otherBaud, 100), KMX_ERR_TIMEOUT);
}

class SystemInfo : public kmxtest::OneSimulatedSensor {
 protected:
  using Text = std::array<uint8_t, 64>;
  static std::string AsString(const Text& t) {
    return std::string(reinterpret_cast<const char*>(t.data()),
                       strnlen(reinterpret_cast<const char*>(t.data()), t.size()));
  }
};

TEST_F(SystemInfo, BasicAndRegularObjectsIntoTheBuffersGiven) {
  const int h = Add(Params());
  Text vendor{}, product{}, revision{}, url{}, name{}, model{};
  ASSERT_EQ(kmxReadSystemInfoBasic(h, vendor.data(), product.data(), revision.data()), KMX_OK);
  EXPECT_FALSE(PortOpen());
  const auto state = sim_.sensor(0);
  EXPECT_EQ(AsString(vendor), state.objects[0]);
  EXPECT_EQ(AsString(product), state.objects[1]);
  EXPECT_EQ(AsString(revision), state.objects[2]);
  // A null buffer is skipped.
  ASSERT_EQ(kmxReadSystemInfoRegular(h, nullptr, name.data(), model.data()), KMX_OK);
  EXPECT_EQ(AsString(url), "");
  EXPECT_EQ(AsString(name), state.objects[4]);
  EXPECT_EQ(AsString(model), state.objects[5]);
  EXPECT_FALSE(PortOpen());
}

TEST_F(SystemInfo, AtMost63BytesAreWrittenIntoABuffer) {
  const int h = Add(Params());
  sim_.setIdentificationObject(0, 5, std::string(100, 'M'));
  Text url{}, name{}, model;
  model.fill(0xAA);
  ASSERT_EQ(kmxReadSystemInfoRegular(h, url.data(), name.data(), model.data()), KMX_OK);
  EXPECT_EQ(std::string(model.begin(), model.begin() + 63), std::string(63, 'M'));
  EXPECT_EQ(model[63], 0xAA);
}

TEST_F(SystemInfo, FailureAfterTwoAttemptsWritesNothing) {
  const int h = Add(Params());
  Fault refused{FaultKind::ExceptionReply, 43};
  refused.count = 2;
  sim_.addFault(refused);
  Text vendor{}, product{}, revision{};
  EXPECT_EQ(kmxReadSystemInfoBasic(h, vendor.data(), product.data(), revision.data()),
            KMX_ERR_TIMEOUT);
  EXPECT_EQ(AsString(vendor), "");
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_FALSE(PortOpen());
}

}  // namespace
