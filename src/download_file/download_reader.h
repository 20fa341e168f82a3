#pragma once
// Reads a download file into the graph program's document. The kind of logger
// is recognised from the header line alone; only the first two time stamps are
// read, every later reading lies one interval after the one before.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <istream>
#include <string>

class CDownloadData;
class Prompter;

// The most readings a file may hold: sixteen times the largest download a
// logger gives, and a bound on the memory a file can take (about 100 MB).
inline constexpr long kMaxFileReadings = 1L << 20;

// Loads the file into data. On failure the user has been told why through the
// prompter and data is empty; the caller forgets the file's path. A file refused
// as invalid data also gets, in detail when given, where and why: the line
// number and the reason ("line 3: too few fields: ..."), for those who show more
// than the message.
bool ReadDownloadFile(const std::filesystem::path& path, CDownloadData& data, Prompter& prompter,
                      std::string* detail = nullptr);

// Opens a download file as ReadDownloadFile does: a folder or a file that
// cannot be opened is told through the prompter ("unable to open") and data
// emptied. expectedBytes is the length of the file opened (not of whatever bears
// its name by now), -1 where the file cannot be sought.
bool OpenDownloadFile(const std::filesystem::path& path, std::ifstream& in, std::int64_t& expectedBytes,
                      CDownloadData& data, Prompter& prompter);

// The same from an open stream. expectedBytes is the length the file had when it
// was opened (-1 when unknown): a stream that ends sooner was cut short while it
// was being read. A stream of more than maxReadings readings is refused.
bool ReadDownloadStream(std::istream& in, std::int64_t expectedBytes, CDownloadData& data, Prompter& prompter,
                        long maxReadings = kMaxFileReadings, std::string* detail = nullptr);
