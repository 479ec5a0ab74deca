// Writes the seed corpora of the fuzz targets into <folder>/<target>/: replies of the simulated
// sensor to every kind of request the link sends, streams of our own compressor, version records
// in ELF files of both classes and byte orders, string tables, number texts, texts in every
// code page and serial-port map files, each beside the malformed cases the unit tests know.
//   fuzz_seeds fuzz/corpus
#include <kmxlink/kmxlink.h>
#include <quarn/codepage.h>
#include <quarn/fpc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/history.h"
#include "elf_image.h"
#include "modbus.h"
#include "sensor.h"

namespace fs = std::filesystem;
using kmx::fuzz::Bytes;
using kmx::fuzz::Elf;
using kmx::fuzz::Out;

namespace {

// Set by main from its one argument before any seed function runs; every Write places its files
// under it, one folder per fuzz target.
fs::path gRoot;

// Creates the target's folder if needed, truncates any earlier file of the same name, and exits
// with status 1 when the open or the write failed, so a run that could not write its whole corpus
// never ends with status 0.
void Write(const std::string& target, const std::string& name, const void* data, std::size_t size) {
  const fs::path dir = gRoot / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
}
// The string form writes the characters only, with no terminating zero, so text seeds hold exactly
// the bytes between the quotes.
void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
  Write(target, name, bytes.data(), bytes.size());
}
void Write(const std::string& target, const std::string& name, const std::string& text) {
  Write(target, name, text.data(), text.size());
}

// Appends the CRC-16 of the frame low byte first, the order Modbus RTU frames carry it; the frame
// is taken by value so brace-built byte lists can be passed directly.
Bytes WithCrc(Bytes frame) {
  const uint16_t crc = kmx::link::Crc16(frame.data(), frame.size());
  frame.push_back(static_cast<uint8_t>(crc & 0xFF));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  return frame;
}

// ---- Modbus replies ---------------------------------------------------------------------------

void ModbusSeeds() {
  using namespace kmx::link;
  // One simulated sensor with its default configuration answers every request below.
  kmxsim::detail::Shared shared;
  kmxsim::detail::Sensor sensor(kmxsim::SensorConfig{}, shared);
  // Reports every id as free, so no reply depends on other devices on the bus.
  const auto idTaken = [](uint8_t) { return false; };
  // Builds a request to unit 1, exits if it cannot be built, keeps only the frame's first length
  // bytes, and returns whatever bytes the sensor answers.
  const auto reply = [&](int function, uint32_t value, uint32_t count, const void* data,
                         uint32_t dataLength) {
    RequestFrame frame;
    if (BuildRequest(1, function, value, count, data, dataLength, frame) != KMX_OK) std::exit(1);
    const Bytes request(frame.bytes.begin(), frame.bytes.begin() + frame.length);
    return sensor.handle(request, kmxsim::detail::Clock::now(), idTaken);
  };
  const std::string t = "modbus_reply";
  Write(t, "f03_settings", reply(kReadHoldingRegisters, 0x0000, 5, nullptr, 0));
  Write(t, "f03_parameters", reply(kReadHoldingRegisters, 0x0200, 4, nullptr, 0));
  Write(t, "f03_fft_type", reply(kReadHoldingRegisters, 0x0203, 1, nullptr, 0));
  Write(t, "f04_overall", reply(kReadInputRegisters, 0x0000, 107, nullptr, 0));
  Write(t, "f04_waveform_block", reply(kReadInputRegisters, 0x1E01, 125, nullptr, 0));
  Write(t, "f06_fft_type", reply(kWriteSingleRegister, 0x0203, 1, nullptr, 0));
  const uint16_t settings[5] = {13, 8, 0, 1, 1};
  Write(t, "f16_settings", reply(kWriteMultipleRegisters, 0x0000, 5, settings, 0));
  // The value packs two bytes: 1*256+0 = 256 is high byte 1 and low byte 0; likewise 2*256+3 is
  // high byte 2 and low byte 3.
  Write(t, "f43_basic", reply(kReadDeviceId, 1 * 256 + 0, 0, nullptr, 0));
  Write(t, "f43_regular", reply(kReadDeviceId, 2 * 256 + 3, 0, nullptr, 0));
  const char serial[] = "KX000002";
  // The low byte of the value, 8, equals the eight characters of the serial text.
  Write(t, "f101_object", reply(kWriteIdObject, 1 * 256 + 8, 0, serial, 0));
  Write(t, "f102_start", reply(kFirmwareTransfer, 0, 64, nullptr, 0xFF00));
  Write(t, "exception_f03", kmxsim::detail::exceptionFrame(1, 3, 2));
  Write(t, "exception_f43", kmxsim::detail::exceptionFrame(1, 43, 1));

  // Malformed replies: trailing bytes, one byte short, a wrong CRC, counts the bytes do not hold.
  Bytes trailing = reply(kReadHoldingRegisters, 0x0200, 4, nullptr, 0);
  // Two extra bytes after the CRC leave a valid frame followed by trailing data.
  trailing.insert(trailing.end(), {0x00, 0x00});
  Write(t, "f03_trailing", trailing);
  Bytes shortReply = reply(kReadHoldingRegisters, 0x0000, 5, nullptr, 0);
  // Dropping the last byte removes the CRC's high byte, so the reply is one byte short.
  shortReply.pop_back();
  Write(t, "f03_short", shortReply);
  Bytes badCrc = reply(kWriteSingleRegister, 0x0203, 1, nullptr, 0);
  // Flipping every bit of the CRC's high byte keeps the length right while the checksum fails.
  badCrc.back() ^= 0xFF;
  Write(t, "f06_bad_crc", badCrc);
  // The CRC is correct, so only the byte count, 255 with two data bytes behind it, is wrong.
  Write(t, "f03_count_beyond", WithCrc({1, 3, 0xFF, 0x12, 0x34}));
  // An odd count cannot hold whole two-byte registers.
  Write(t, "f03_odd_count", WithCrc({1, 3, 3, 0x12, 0x34, 0x56}));
  // Device-identification layout: unit, function 43, MEI type 0x0E, code, conformity,
  // more-follows, next object id, object count, then objects as id, length, value; here the count
  // is zero.
  Write(t, "f43_no_objects", WithCrc({1, 43, 0x0E, 1, 0x01, 0, 0, 0}));
  // Four objects, ids 0 to 3, each one byte long.
  Write(t, "f43_four_objects",
        WithCrc({1, 43, 0x0E, 1, 0x01, 0, 0, 4, 0, 1, 'A', 1, 1, 'B', 2, 1, 'C', 3, 1, 'D'}));
  // The single object claims 255 bytes while only three follow.
  Write(t, "f43_object_beyond", WithCrc({1, 43, 0x0E, 1, 0x01, 0, 0, 1, 0, 0xFF, 'K', 'M', 'X'}));
  // Three objects, the last nine bytes long: "99999...7".
  Write(t, "f43_version_text",
        WithCrc({1,   43, 0x0E, 1,   0x01, 0,   0,   3,   0,   1,   'V', 1,  1,
                 'P', 2,  9,    '9', '9',  '9', '9', '9', '.', '.', '.', '7'}));
}

// ---- compressed doubles -----------------------------------------------------------------------

void FpcSeeds() {
  const std::string t = "fpc_decode";
  // Compresses the values at the given level and writes the output's raw bytes, less cut bytes
  // from the end; "truncated" drops 8, its whole last word.
  const auto stream = [&](const std::string& name, const std::vector<double>& values, long level,
                          std::size_t cut = 0) {
    std::vector<double> out;
    Quarn::FPC_Compress(values, out, level);
    Write(t, name, out.data(), out.size() * sizeof(double) - cut);
  };
  std::vector<double> sine(64);
  for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(0.1 * static_cast<double>(i));
  stream("sine_level10", sine, 10);
  stream("sine_level0", sine, 0);
  stream("constant", std::vector<double>(33, 9.81), 4);
  stream("one_value", {1.0}, 2);
  stream("three_values", {1.0, -2.5, 1e300}, 6);
  constexpr double inf = std::numeric_limits<double>::infinity();
  // NaN, both infinities, both signed zeros and the smallest subnormal, 4.9e-324, then an ordinary
  // value.
  stream("specials", {std::nan(""), inf, -inf, 0.0, -0.0, 4.9e-324, 1.0}, 8);
  stream("truncated", sine, 10, 8);
  // The first byte is the level byte the target passes back to the compressor; no value words
  // follow the header.
  const unsigned char headerOnly[8] = {10, 1, 0, 0, 7, 0, 0, 0};
  Write(t, "header_only", headerOnly, sizeof headerOnly);
  // Eight header bytes and eight zero bytes, far fewer than the header's count asks for.
  const unsigned char tooManyValues[16] = {3, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0};
  Write(t, "count_beyond", tooManyValues, sizeof tooManyValues);
}

// ---- version records --------------------------------------------------------------------------

Bytes Record(bool bigEndian, bool withFixed) {
  Out r(bigEndian);
  // An eight-byte signature, then a four-byte size at offset 8 that is patched at the end, then
  // the fixed part's length: 52 bytes, the thirteen words below.
  r.bytes = {'K', 'M', 'X', 'V', 'E', 'R', '1', 0};
  r.Put(0, 4);  // size, set below
  r.Put(withFixed ? 52 : 0, 4);
  if (withFixed) {
    const uint32_t fixed[13] = {0xFEEF04BD, 0x10000, 0x00020005, 0x00110003, 0x00020005,
                                0x00110003, 0x3F,    0,          0x40004,    2,
                                0,          0x01D6,  0x12345678};
    for (const uint32_t f : fixed) r.Put(f, 4);
  }
  const uint32_t english = 0xFDE90409, chinese = 0x03A80804;
  // A count of two codes and the codes, then two tables, each a code, a string count and that many
  // key and value texts.
  r.Put(2, 4);
  r.Put(english, 4);
  r.Put(chinese, 4);
  r.Put(2, 4);
  r.Put(english, 4);
  r.Put(3, 4);
  r.Text("CompanyName"), r.Text("Quarn");
  r.Text("FileVersion"), r.Text("2.5.17.3");
  // The literal is split because "\x9Fe" would read as a single hex escape; as written, the value
  // is UTF-8 with non-ASCII letters.
  r.Text("Comments"), r.Text(
                          "Gr\xC3\xBC\xC3\x9F"
                          "e");
  r.Put(chinese, 4);
  r.Put(1, 4);
  r.Text("ProductName"), r.Text("\xE6\x8C\xAF\xE5\x8A\xA8");
  // The size covers the whole record, header included, and is written in the record's own byte
  // order.
  r.Set(8, r.bytes.size(), 4);
  return r.bytes;
}

void VersionSeeds() {
  const std::string t = "version_record";
  // Four files, elf64_le, elf64_be, elf32_le and elf32_be, each record in the byte order of its
  // ELF file.
  for (const bool is64 : {true, false}) {
    for (const bool big : {false, true}) {
      const std::string name = std::string(is64 ? "elf64" : "elf32") + (big ? "_be" : "_le");
      Write(t, name, Elf(is64, big, Record(big, true)));
    }
  }
  Write(t, "elf64_no_fixed", Elf(true, false, Record(false, false)));
  // The ELF header's section count and name-table index sit in section 0.
  Write(t, "elf64_count_in_section0", Elf(true, false, Record(false, true), true));
  Bytes cut = Record(false, true);
  cut.resize(cut.size() - 5);  // the record's size field now exceeds its section
  Write(t, "elf64_record_cut", Elf(true, false, cut));
  // A shell script with no ELF magic.
  Write(t, "not_elf", std::string("#!/bin/sh\necho hello\n"));
  // Bare records, which the target wraps in an ELF file of its own.
  Write(t, "record", Record(false, true));
  Write(t, "record_no_fixed", Record(false, false));
  Write(t, "record_cut", cut);
}

// ---- string tables ----------------------------------------------------------------------------

void StringTableSeeds() {
  const std::string t = "string_table";
  // In the file the escapes stay as a backslash and a letter, since "\\n" in the source writes two
  // characters; the table text thus holds \n, \t, an escaped backslash and an unknown \x.
  Write(t, "english",
        std::string("# program strings\n\n0=OK\n1=Cancel\n101=Line one\\nline two"
                    "\\tand a tab \\\\ and \\x kept\n65535=last\n"));
  // A UTF-8 byte-order mark, CRLF line ends, non-ASCII values and a comment line.
  Write(t, "bom_crlf",
        std::string("\xEF\xBB\xBF"
                    "1=\xE6\x8C\xAF\xE5\x8A\xA8\r\n2=\xE5\xBC\x80"
                    "\r\n# \xE6\xB3\xA8\r\n"));
  // The last line has no newline and ends in a lone backslash.
  Write(t, "no_final_newline", std::string("7=seven\n8=trailing backslash \\"));
  Write(t, "duplicate_id", std::string("1=a\n1=b\n"));
  Write(t, "id_out_of_range", std::string("65536=too far\n"));
  Write(t, "no_id", std::string("=empty id\n"));
  // An overlong form, then a sequence cut off before its last byte.
  Write(t, "not_utf8", std::string("1=\xC0\xAF\n2=\xE4\xBD\n"));
  Write(t, "other_line", std::string("1=a\n[section]\n"));
}

// ---- number texts -----------------------------------------------------------------------------

void NumberSeeds() {
  const std::string t = "number_parse";
  const char* const texts[] = {
      "1.5k",
      "47u",
      "2da",
      " -3e9 ",
      "1e39",
      "-2.7",
      "2.5K",
      "1.5m",
      "nan",
      "-inf",
      "0x1p3",
      "1e-400",
      "+.5",
      "12kHz",
      "1.2.3.4",
      "65536,2,,3.9",
      "\t42\n",
      "123456789012345678901234567890123456789012345678901234567890123456789012345.5E",
      "2020/07/22 10:20:30",
      "2020/07/22 10:20:30.125",
      " 2020-07-22 10:20:30 ",
      "10:20:30",
      "2020/02/30",
      "9999/12/31 23:59:59"};
  int i = 0;
  for (const char* text : texts) Write(t, "text" + std::to_string(i++), std::string(text));
  const std::wstring wide = L"1.5k";
  // Written as raw wchar_t units, so the file holds four characters times sizeof(wchar_t) bytes.
  Write(t, "utf32_text", wide.data(), wide.size() * sizeof(wchar_t));
}

// ---- code pages -------------------------------------------------------------------------------

void CodePageSeeds() {
  const std::string t = "codepage";
  // The order of the target's code-page list: the first byte's value picks the entry.
  const unsigned int pages[] = {Quarn::CP_ACP,
                                Quarn::CP_OEMCP,
                                Quarn::CP_UTF8,
                                Quarn::CP_GBK,
                                Quarn::CP_BIG5,
                                932,
                                949,
                                1252,
                                437};
  const std::wstring sample = L"Grüße, 振动 傳感器 センサー 센서 ±5 g";
  const std::string invalid[] = {
      "\xC0\xAF",              // overlong
      "\xED\xA0\x80",          // a surrogate half
      "\xF8\x88\x80\x80\x80",  // five bytes
      "ab\xE4\xBD",            // cut off at the end
      "\x81\x7F\x81",          // invalid trail byte, then a lone lead byte at the end
      "\xFF\xFE\x80",
  };
  // The prefix byte is the list index, and the target takes the first byte modulo the list size: p
  // = 5 picks 932.
  for (std::size_t p = 0; p < std::size(pages); ++p) {
    const std::string prefix(1, static_cast<char>(p));
    const std::string name = "cp" + std::to_string(pages[p]);
    // The sample, encoded in the page, is that page's own valid text.
    Write(t, name + "_text", prefix + Quarn::wcs2mbs(sample, pages[p]));
    int i = 0;
    for (const std::string& bad : invalid) {
      Write(t, name + "_invalid" + std::to_string(i++), prefix + bad);
    }
  }
  // Wide input: valid characters, surrogate halves and values beyond Unicode.
  const uint32_t units[] = {0x41, 0x632F, 0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, 0x1F600};
  // The first byte, 3, picks CP_GBK in the target's list; the target reads the rest both as bytes
  // and as wchar_t units. The seven 32-bit values fill 28 bytes.
  std::string wide(1, 3);
  wide.append(reinterpret_cast<const char*>(units), sizeof units);
  Write(t, "wide_units", wide);
}

// ---- serial-port map file ---------------------------------------------------------------------

void ComportSeeds() {
  const std::string t = "comport_map";
  // Well-formed map: a comment line and three entries, one with a two-digit number.
  Write(t, "map",
        std::string("# Serial ports: COM<n>=<device>. Edit freely; new devices are added "
                    "below.\nCOM1=/dev/ttyS0\nCOM2=/dev/serial/by-id/usb-FTDI_FT232R-if00"
                    "-port0\nCOM10=/dev/ttyUSB3\n"));
  // Lower case, spaces, tabs, CRLF, a repeated COM3, numbers 0 and 10000, an empty name, an empty
  // device and a last line with no newline.
  Write(t, "loose",
        std::string("  com3 = /dev/ttyACM0 \r\nCOM3=/dev/second\r\n\tCOM9\t=\t/dev/x"
                    "\nCOM0=/dev/zero\nCOM10000=/dev/far\nCOM=\n=/dev/none\nCOMx1=/a"
                    "\nCOM2=\nno line end"));
}

// ---- connection history -----------------------------------------------------------------------

void HistorySeeds() {
  const std::string t = "history";
  const kmx::app::HistoryEntry d = kmx::app::kDefaultHistoryEntry;
  // The default entry as six space-separated numbers in field order, ending in a newline.
  Write(t, "default",
        std::to_string(d.comPort) + ' ' + std::to_string(d.serverId) + ' ' +
            std::to_string(d.baudCode) + ' ' + std::to_string(d.parity) + ' ' +
            std::to_string(d.dataBits) + ' ' + std::to_string(d.stopBits) + '\n');
  Write(t, "three", std::string("3 17 12 1 8 1\n1 1 9 0 8 1\n10 247 16 2 8 2\n"));
  Write(t, "duplicates_crlf_tabs",
        std::string("3 17 12 1 8 1\r\n\t3\t17 12 1 8 1  \r\n1 1 9 0 8 1"));
  Write(t, "stops_at_word", std::string("1 1 9 0 8 1\nCOM1 1 9 0 8 1\n2 2 9 0 8 1\n"));
  Write(t, "stops_at_empty_line", std::string("1 1 9 0 8 1\n\n2 2 9 0 8 1\n"));
  // 4294967295 is the largest 32-bit unsigned value; 4294967296 is one past it.
  Write(t, "edge_numbers", std::string("4294967295 0 0 0 0 0\n4294967296 1 9 0 8 1\n"));
  Write(t, "signs_and_counts",
        std::string("-1 1 9 0 8 1\n+1 1 9 0 8 1\n1 1 9 0 8\n1 1 9 0 8 1 1\n"
                    "12ab 1 9 0 8 1\n"));
}

// ---- firmware images --------------------------------------------------------------------------

Bytes FirmwareFile(const Bytes& payload) {
  // A 64-byte header: "QNRB" at offset 0, the byte sum at 16 to 19 and the total length at 20 to
  // 23, both little-endian; the sum wraps modulo 2^32. An empty payload gives sum 0 and length 64.
  Bytes file(64, 0);
  std::memcpy(file.data(), "QNRB", 4);
  const uint32_t sum = std::accumulate(payload.begin(), payload.end(), uint32_t{0});
  const auto length = static_cast<uint32_t>(64 + payload.size());
  for (int i = 0; i < 4; ++i) {
    file[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
    file[20 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

void FirmwareSeeds() {
  const std::string t = "firmware_image";
  Bytes payload(200);
  // Byte i is (i*37+11) mod 256: i = 7 gives 270, stored as 14.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 37 + 11);
  Write(t, "good", FirmwareFile(payload));
  Write(t, "header_only", FirmwareFile({}));
  Bytes changed = FirmwareFile(payload);
  // Offset 70 is payload byte 6, so the header's byte sum no longer matches.
  changed[70] ^= 0x10;
  Write(t, "byte_changed", changed);
  Bytes magic = FirmwareFile(payload);
  magic[3] = 'X';
  Write(t, "wrong_magic", magic);
  Bytes length = FirmwareFile(payload);
  length[20] = static_cast<uint8_t>(payload.size());
  Write(t, "length_of_payload_only", length);
  Bytes cut = FirmwareFile(payload);
  // Dropping the last payload byte leaves a header length one larger than the file.
  cut.pop_back();
  Write(t, "cut", cut);
  // One byte short of a full header.
  Write(t, "shorter_than_header", Bytes(63, 0));
}

// ---- texts typed into grid cells ----------------------------------------------------------------

void CellTextSeeds() {
  const std::string t = "cell_text";
  // A keypad, edits (operation in the low two bits, caret position above), then the text; the
  // target's keypads are: whole numbers, whole numbers in -10..10, doubles with no decimals limit,
  // with two decimals, with eight decimals in -1e6..1e6.
  struct Seed {
    // Index into the target's five keypads, all below five, so the target's modulo keeps it.
    uint8_t keypad;
    std::vector<uint8_t> edits;
    const char* text;
  };
  // The caret goes above the two operation bits: op(2, 10) is 10*4+2 = 42. The target reads carets
  // 0 to 63.
  const auto op = [](int operation, int caret) {
    return static_cast<uint8_t>(caret << 2 | operation);
  };
  const Seed seeds[] = {
      {0, {}, "42"},
      {0, {op(2, 2), op(0, 3)}, "15"},  // 15e- after the exponent and the sign
      {0, {}, "2.5e+9"},
      {0, {}, "-2147483648"},
      {0, {}, "1e-400"},
      {1, {op(0, 0)}, "10"},
      {1, {}, "11"},
      {2, {op(1, 1), op(2, 10)}, "12"},
      {2, {}, "1e308"},
      {2, {}, "nan"},
      {3, {op(1, 0)}, ""},
      {3, {}, "1.005000"},
      {3, {op(2, 0), op(0, 0), op(0, 0)}, "e+"},
      {4, {op(3, 4), op(1, 2)}, "999999.9"},
      {4, {}, " +0.12345678 "},
      {0, {}, "2020/07/22"},
      {0, {}, "20/7/22"},
      {0, {}, "23:59:59"},
      {0, {}, "1969/12/31"},
      {0, {}, "2020/13/01//"},
      {0, {}, "999999999/1/1"},
      {0, {}, "\xD9\xA1\xD9\xA2/1/1"},  // digits of another script
  };
  int i = 0;
  for (const Seed& s : seeds) {
    // The count byte is the number of edits; the target keeps only its low three bits, so up to
    // seven edits.
    std::string bytes{static_cast<char>(s.keypad), static_cast<char>(s.edits.size())};
    bytes.append(s.edits.begin(), s.edits.end());
    bytes += s.text;
    Write(t, "text" + std::to_string(i++), bytes);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 unless exactly one folder is given.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  gRoot = argv[1];
  // Each function writes only its own target's folder, so the order does not change the files.
  ModbusSeeds();
  FpcSeeds();
  VersionSeeds();
  StringTableSeeds();
  NumberSeeds();
  CodePageSeeds();
  ComportSeeds();
  HistorySeeds();
  FirmwareSeeds();
  CellTextSeeds();
  return 0;
}
