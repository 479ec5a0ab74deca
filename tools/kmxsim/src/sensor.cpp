#include "sensor.h"

#include <stdexcept>

#include "crc.h"

namespace kmxsim::detail {
namespace {

constexpr uint8_t kMeiType = 0x0E;
constexpr uint8_t kConformity = 0x82;  // regular identification, stream and individual access
constexpr size_t kMaxFrame = 256;
constexpr size_t kMaxStoredObject = 63;  // function 101
constexpr size_t kMaxObject = 240;       // so that any one object fits a reply

uint16_t be16(const std::vector<uint8_t>& f, size_t at) {
  return static_cast<uint16_t>(f[at] << 8 | f[at + 1]);
}

void put16(std::vector<uint8_t>& f, uint16_t v) {
  f.push_back(static_cast<uint8_t>(v >> 8));
  f.push_back(static_cast<uint8_t>(v & 0xFF));
}

// The version text with its last number one higher ("1.0.7" -> "1.0.8").
std::string nextVersion(const std::string& v) {
  size_t end = v.size();
  while (end > 0 && (v[end - 1] < '0' || v[end - 1] > '9')) --end;
  if (end == 0) return v + ".1";
  size_t begin = end;
  while (begin > 0 && v[begin - 1] >= '0' && v[begin - 1] <= '9') --begin;
  const unsigned long n = std::stoul(v.substr(begin, end - begin));
  return v.substr(0, begin) + std::to_string(n + 1) + v.substr(end);
}

}  // namespace

std::vector<uint8_t> exceptionFrame(uint8_t address, uint8_t function, uint8_t code) {
  std::vector<uint8_t> f{address, static_cast<uint8_t>(function | 0x80), code};
  appendCrc(f);
  return f;
}

Sensor::Sensor(const SensorConfig& c, const Shared& shared)
    : shared_(shared),
      settings_{c.baudCode, c.dataBits, c.parity, c.stopBits, c.serverId},
      deltaFrequencyCode_(c.deltaFrequencyCode),
      deltaTimeCode_(c.deltaTimeCode),
      fftType_(c.fftType),
      objects_{c.vendorName, c.productCode, c.firmwareVersion,
               c.vendorUrl,  c.productName, c.modelName},
      updatedFirmwareVersion_(c.updatedFirmwareVersion),
      temperatureC_(c.temperatureC) {
  for (auto& o : objects_) o.resize(std::min(o.size(), kMaxObject));
  newDataSet();
}

bool Sensor::lineMatches(const LineSettings& line) const {
  return line.baud != 0 && line.baud == baudOfCode(settings_[0]) &&
         line.stopBits == (settings_[3] == 2 ? 2 : 1);
}

std::string Sensor::settingsText() const {
  return std::to_string(baudOfCode(settings_[0])) + " baud, " +
         std::to_string(settings_[3] == 2 ? 2 : 1) + " stop bit(s)";
}

void Sensor::advance(Clock::time_point now) {
  if (running_ && now >= acquisitionEnd_) {
    running_ = false;
    ++acquisitions_;
    newDataSet();
    status_ = kStatusDone;
  }
}

void Sensor::newDataSet() {
  data_ = makeDataSet(shared_.dataMode, shared_.signalSeed + settings_[4] * 1000003u, acquisitions_,
                      deltaTimeCode_);
}

void Sensor::dataModeChanged() {
  newDataSet();
}

const DataSet& Sensor::data() {
  buildSpectrum(data_, shared_.dataMode, fftType_, deltaFrequencyCode_);
  return data_;
}

std::vector<uint8_t> Sensor::handle(const std::vector<uint8_t>& f, Clock::time_point now,
                                    const std::function<bool(uint8_t)>& idTaken) {
  advance(now);
  switch (f[1]) {
    case 3:
      return readRegisters(f, true);
    case 4:
      return readRegisters(f, false);
    case 6:
      return writeSingle(f, now, idTaken);
    case 16:
      return writeMultiple(f, now, idTaken);
    case 43:
      return readDeviceId(f);
    case 101:
      return writeObject(f);
    case 102:
      return firmware(f);
    default:
      return exceptionFrame(f[0], f[1], kIllegalFunction);
  }
}

void Sensor::afterReply(Clock::time_point now) {
  if (pendingSettings_) {
    std::copy(pendingSettings_->begin(), pendingSettings_->end(), settings_);
    pendingSettings_.reset();
  }
  if (fwComplete_) {
    fwComplete_ = false;
    lastImage_ = std::move(fwImage_);
    fwImage_.clear();
    ++firmwareUpdates_;
    objects_[2] =
        updatedFirmwareVersion_.empty() ? nextVersion(objects_[2]) : updatedFirmwareVersion_;
    // A restarted sensor has no acquisition running.
    running_ = false;
    status_ = kStatusIdle;
    rebootUntil_ = now + shared_.rebootTime;
  }
}

std::optional<std::vector<uint16_t>> Sensor::holding(uint16_t start, uint16_t count) const {
  std::vector<uint16_t> r;
  for (uint32_t a = start; a < uint32_t{start} + count; ++a) {
    if (a <= 4) {
      r.push_back(settings_[a]);
    } else if (a == kStatusRegister) {
      r.push_back(status_);
    } else if (a == kStatusRegister + 1) {
      r.push_back(deltaFrequencyCode_);
    } else if (a == kStatusRegister + 2) {
      r.push_back(deltaTimeCode_);
    } else if (a == kFftTypeRegister) {
      r.push_back(fftType_);
    } else {
      return std::nullopt;
    }
  }
  return r;
}

std::optional<std::vector<uint16_t>> Sensor::input(uint16_t start, uint16_t count) {
  const DataSet& ds = data();
  std::optional<std::array<uint16_t, kOverallCount>> metric, imperial;
  std::vector<uint16_t> r;
  for (uint32_t a = start; a < uint32_t{start} + count; ++a) {
    if (a >= kOverallMetric && a < kOverallMetric + kOverallCount) {
      if (!metric) metric = encodeOverall(ds, temperatureC_, true);
      r.push_back((*metric)[a - kOverallMetric]);
      continue;
    }
    if (a >= kOverallImperial && a < kOverallImperial + kOverallCount) {
      if (!imperial) imperial = encodeOverall(ds, temperatureC_, false);
      r.push_back((*imperial)[a - kOverallImperial]);
      continue;
    }
    bool found = false;
    for (int axis = 0; axis < 3 && !found; ++axis) {
      if (a >= kWaveformStart[axis] && a < kWaveformStart[axis] + uint32_t{kWaveformCount}) {
        r.push_back(static_cast<uint16_t>(ds.waveform[axis][a - kWaveformStart[axis]]));
        found = true;
      } else if (a >= kSpectrumStart[axis] && a < kSpectrumStart[axis] + uint32_t{kSpectrumCount}) {
        r.push_back(static_cast<uint16_t>(ds.spectrum[axis][a - kSpectrumStart[axis]]));
        found = true;
      }
    }
    if (!found) return std::nullopt;
  }
  return r;
}

void Sensor::setHolding(uint16_t address, uint16_t value, Clock::time_point now) {
  advance(now);
  if (address <= 4) {
    settings_[address] = value;
  } else if (address == kStatusRegister) {
    // A value set from outside stays until the next trigger.
    status_ = value;
    running_ = false;
  } else if (address == kStatusRegister + 1) {
    deltaFrequencyCode_ = value;
  } else if (address == kStatusRegister + 2) {
    deltaTimeCode_ = value;
    newDataSet();
  } else if (address == kFftTypeRegister) {
    fftType_ = value;
  } else {
    throw std::out_of_range("kmxsim: no holding register " + std::to_string(address));
  }
}

std::vector<uint8_t> Sensor::readRegisters(const std::vector<uint8_t>& f, bool holdingTable) {
  const uint16_t start = be16(f, 2), count = be16(f, 4);
  if (count < 1 || count > 125) return exceptionFrame(f[0], f[1], kIllegalDataValue);
  const auto regs = holdingTable ? holding(start, count) : input(start, count);
  if (!regs) return exceptionFrame(f[0], f[1], kIllegalDataAddress);
  std::vector<uint8_t> r{f[0], f[1], static_cast<uint8_t>(2 * count)};
  for (uint16_t v : *regs) put16(r, v);
  appendCrc(r);
  return r;
}

uint8_t Sensor::checkWrite(uint16_t address, uint16_t value,
                           const std::function<bool(uint8_t)>& idTaken) const {
  switch (address) {
    case 0:
      return value >= 6 && value <= 16 ? 0 : kIllegalDataValue;
    case 1:
      return value == 8 ? 0 : kIllegalDataValue;
    case 2:
      return value <= 2 ? 0 : kIllegalDataValue;
    case 3:
      return value == 1 || value == 2 ? 0 : kIllegalDataValue;
    case 4:
      if (value < 1 || value > 247) return kIllegalDataValue;
      return value == serverId() || !idTaken(static_cast<uint8_t>(value)) ? 0 : kIllegalDataValue;
    case kStatusRegister:
      return value == kStatusRunning ? 0 : kIllegalDataValue;
    case kFftTypeRegister:
      return value <= 2 ? 0 : kIllegalDataValue;
    default:
      return kIllegalDataAddress;  // read-only or not mapped
  }
}

void Sensor::applyWrite(uint16_t address, uint16_t value, Clock::time_point now) {
  if (address <= 4) {
    if (!pendingSettings_) {
      pendingSettings_.emplace();
      std::copy(settings_, settings_ + 5, pendingSettings_->begin());
    }
    (*pendingSettings_)[address] = value;
  } else if (address == kStatusRegister) {
    trigger(now);
  } else if (address == kFftTypeRegister) {
    fftType_ = value;
  }
}

void Sensor::trigger(Clock::time_point now) {
  if (running_) return;
  running_ = true;
  status_ = kStatusRunning;
  acquisitionEnd_ = now + shared_.acquisitionTime;
}

std::vector<uint8_t> Sensor::writeSingle(const std::vector<uint8_t>& f, Clock::time_point now,
                                         const std::function<bool(uint8_t)>& idTaken) {
  const uint16_t address = be16(f, 2), value = be16(f, 4);
  if (const uint8_t code = checkWrite(address, value, idTaken))
    return exceptionFrame(f[0], f[1], code);
  applyWrite(address, value, now);
  std::vector<uint8_t> r(f.begin(), f.begin() + 6);
  appendCrc(r);
  return r;
}

std::vector<uint8_t> Sensor::writeMultiple(const std::vector<uint8_t>& f, Clock::time_point now,
                                           const std::function<bool(uint8_t)>& idTaken) {
  const uint16_t start = be16(f, 2), count = be16(f, 4);
  if (count < 1 || count > 123 || f[6] != 2 * count || f.size() != 9u + f[6]) {
    return exceptionFrame(f[0], f[1], kIllegalDataValue);
  }
  if (uint32_t{start} + count > 0x10000) return exceptionFrame(f[0], f[1], kIllegalDataAddress);
  // Check every register first so that a refused request changes nothing.
  for (uint16_t i = 0; i < count; ++i) {
    if (const uint8_t code =
            checkWrite(static_cast<uint16_t>(start + i), be16(f, 7 + 2 * i), idTaken)) {
      return exceptionFrame(f[0], f[1], code);
    }
  }
  for (uint16_t i = 0; i < count; ++i)
    applyWrite(static_cast<uint16_t>(start + i), be16(f, 7 + 2 * i), now);
  std::vector<uint8_t> r(f.begin(), f.begin() + 6);
  appendCrc(r);
  return r;
}

std::vector<uint8_t> Sensor::readDeviceId(const std::vector<uint8_t>& f) {
  if (f[2] != kMeiType) return exceptionFrame(f[0], f[1], kIllegalFunction);
  const uint8_t code = f[3], object = f[4];
  const int lastObject = static_cast<int>(objects_.size()) - 1;
  int first = 0, last = 0;
  switch (code) {
    case 1:  // basic: objects 0-2
      last = 2;
      first = object <= last ? object : 0;
      break;
    case 2:  // regular, and extended (the sensor has no extended objects)
    case 3:
      last = lastObject;
      first = object <= last ? object : 0;
      break;
    case 4:  // one object
      if (object > lastObject) return exceptionFrame(f[0], f[1], kIllegalDataAddress);
      first = last = object;
      break;
    default:
      return exceptionFrame(f[0], f[1], kIllegalDataValue);
  }
  std::vector<uint8_t> r{f[0], f[1], kMeiType, code, kConformity, 0x00, 0x00, 0x00};
  uint8_t k = 0;
  for (int id = first; id <= last; ++id) {
    const std::string& v = objects_[id];
    if (r.size() + 2 + v.size() + 2 > kMaxFrame) {
      r[5] = 0xFF;  // more follows, from this object on
      r[6] = static_cast<uint8_t>(id);
      break;
    }
    r.push_back(static_cast<uint8_t>(id));
    r.push_back(static_cast<uint8_t>(v.size()));
    r.insert(r.end(), v.begin(), v.end());
    ++k;
  }
  r[7] = k;
  appendCrc(r);
  return r;
}

std::vector<uint8_t> Sensor::writeObject(const std::vector<uint8_t>& f) {
  const uint8_t id = f[3], length = f[4];
  if (f[2] != kMeiType || length > kMaxStoredObject)
    return exceptionFrame(f[0], f[1], kIllegalDataValue);
  if (id != 1 && id != 4) return exceptionFrame(f[0], f[1], kIllegalDataAddress);
  objects_[id].assign(f.begin() + 5, f.begin() + 5 + length);
  std::vector<uint8_t> r{f[0], f[1], kMeiType, id};
  appendCrc(r);
  return r;
}

std::vector<uint8_t> Sensor::firmware(const std::vector<uint8_t>& f) {
  const uint32_t size = static_cast<uint32_t>(f[2]) << 24 | static_cast<uint32_t>(f[3]) << 16 |
                        static_cast<uint32_t>(f[4]) << 8 | f[5];
  const uint8_t control = f[6], length = f[7];
  const auto refuse = [&] {
    fwActive_ = false;
    fwImage_.clear();
    return exceptionFrame(f[0], f[1], kIllegalDataValue);
  };
  if (control == 0xFF && length == 0) {  // start of a transfer
    fwActive_ = size > 0;
    fwSize_ = size;
    fwImage_.clear();
    fwImage_.reserve(size);
  } else if (control == 0xFF || control == 0x00) {  // a block, or the last frame
    if (!fwActive_ || size != fwSize_ || fwImage_.size() + length > fwSize_) return refuse();
    fwImage_.insert(fwImage_.end(), f.begin() + 8, f.begin() + 8 + length);
    if (control == 0x00) {
      if (fwImage_.size() != fwSize_) return refuse();
      fwActive_ = false;
      fwComplete_ = true;
    }
  } else {
    return refuse();
  }
  std::vector<uint8_t> r(f.begin(), f.begin() + 8);
  appendCrc(r);
  return r;
}

SensorState Sensor::state(Clock::time_point now) const {
  SensorState s;
  s.serverId = serverId();
  s.baudCode = settings_[0];
  s.dataBits = settings_[1];
  s.parity = settings_[2];
  s.stopBits = settings_[3];
  s.status = status_;
  s.deltaFrequencyCode = deltaFrequencyCode_;
  s.deltaTimeCode = deltaTimeCode_;
  s.fftType = fftType_;
  for (size_t i = 0; i < objects_.size(); ++i) s.objects[i] = objects_[i];
  s.acquisitions = acquisitions_;
  s.rebooting = rebooting(now);
  s.firmwareUpdates = firmwareUpdates_;
  s.lastFirmwareImage = lastImage_;
  return s;
}

}  // namespace kmxsim::detail
