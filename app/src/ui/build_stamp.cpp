// The build's date and time, kept in a file of their own so that only this file changes with them.
namespace kmx::app {
extern const char* const kBuildDate;
extern const char* const kBuildTime;
const char* const kBuildDate = __DATE__;
const char* const kBuildTime = __TIME__;
}  // namespace kmx::app
