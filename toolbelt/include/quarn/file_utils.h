#pragma once
// Files and paths: the program's location, the user's special folders, folder creation, listing
// and removing files by a wildcard, moving and copying files, relative and absolute paths, unique
// and legal file names, and showing a file or folder in the desktop's file manager.
//
// Paths are Boost.Filesystem paths in the native form ('/' separates; a backslash is an ordinary
// character of a name). Wide-string arguments and results are UTF-8 paths seen as UTF-32.
// Throwing forms report file-system failures with boost::filesystem::filesystem_error.
// Build paths from UTF-8 text (wcs2u8s of a wide text), not from wide strings: Boost converts
// those with the process locale, which need not be UTF-8.
#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include "toolbelt_export.h"

namespace Quarn {

// Special folders for GetSpecialFolder, located by the XDG base-directory and user-directory
// conventions. Flag bits above the low byte (such as CSIDL_FLAG_CREATE) are accepted and ignored:
// the folder is always created when missing.
inline constexpr int CSIDL_DESKTOP = 0x0000;   // the desktop folder (XDG_DESKTOP_DIR)
inline constexpr int CSIDL_PERSONAL = 0x0005;  // documents (XDG_DOCUMENTS_DIR)
inline constexpr int CSIDL_MYDOCUMENTS = CSIDL_PERSONAL;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;  // the desktop folder (XDG_DESKTOP_DIR)
inline constexpr int CSIDL_APPDATA = 0x001a;           // application data (XDG_DATA_HOME)
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001c;     // local application data (XDG_DATA_HOME)
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;

// The running executable, and its folder; empty when it cannot be found.
TOOLBELT_EXPORT boost::filesystem::path GetAppPath();
TOOLBELT_EXPORT boost::filesystem::path GetAppFolder();

// The special folder, created (with its missing ancestors) when missing; empty for an unknown
// folder or when it cannot be created.
TOOLBELT_EXPORT boost::filesystem::path GetSpecialFolder(int csidl);

// Makes sure the folder named by p exists (p's parent folder when p has an extension, so a file
// name can be given), creating missing ancestors. An empty p gives false. The form without ec
// throws creation failures; the form with ec reports them there and returns false. Both throw
// when p's status cannot be read.
TOOLBELT_EXPORT bool EnsureFolderExist(const boost::filesystem::path& p);
TOOLBELT_EXPORT bool EnsureFolderExist(const boost::filesystem::path& p,
                                       boost::system::error_code& ec);
// Makes sure the folder that holds the file p exists (a name without a folder is in the current
// folder); failures as for EnsureFolderExist.
TOOLBELT_EXPORT bool EnsurePathFolderExist(const boost::filesystem::path& p);
TOOLBELT_EXPORT bool EnsurePathFolderExist(const boost::filesystem::path& p,
                                           boost::system::error_code& ec);

// Full paths of the regular files directly in folder whose names match pattern: '*' matches any
// run of characters, '?' exactly one, every other character only itself (case-sensitive). An
// empty or missing folder gives an empty list; a folder that cannot be read throws.
TOOLBELT_EXPORT std::vector<std::wstring> GetFiles(std::wstring folder, std::wstring pattern);
// Removes the files GetFiles lists; returns those removed without error.
TOOLBELT_EXPORT std::vector<std::wstring> RemoveFiles(std::wstring folder, std::wstring pattern);

// Removes the file (or empty folder) p; true when something was removed.
TOOLBELT_EXPORT bool RemoveFile(const boost::filesystem::path& p);
TOOLBELT_EXPORT bool RemoveFile(const boost::filesystem::path& p, boost::system::error_code& ec);

// Copies a file; throws when to exists already. Nothing happens when from and to are equal.
TOOLBELT_EXPORT void CopyFileW(const boost::filesystem::path& from,
                               const boost::filesystem::path& to);
// Moves a file, creating to's folder. Across file systems the file is copied (throwing when that
// fails or to exists) and the original is removed once the copy has the same size. Nothing
// happens when from and to are equal or from is a folder.
TOOLBELT_EXPORT void MoveFileW(const boost::filesystem::path& from,
                               const boost::filesystem::path& to);

// p made absolute against base ("." and ".." resolved without touching the disk); p itself when
// it is absolute already.
TOOLBELT_EXPORT boost::filesystem::path AbsolutePath(const boost::filesystem::path& base,
                                                     const boost::filesystem::path& p);
// p relative to base: "../" for every element of base after the common leading ones, "./" when
// there is none, then the rest of p. p itself when the two share no leading element.
TOOLBELT_EXPORT boost::filesystem::path RelativePath(const boost::filesystem::path& base,
                                                     const boost::filesystem::path& p);
// The elements of p: the root directory as "/", then each name; "." elements are left out.
TOOLBELT_EXPORT std::vector<std::wstring> SplitPath(const boost::filesystem::path& p);

// p when nothing exists under that name, else the first free name beside it of the form
// stem(n)extension, n = 1, 2, ... It only proposes a name: nothing is created.
TOOLBELT_EXPORT boost::filesystem::path UniquePath(const boost::filesystem::path& p);

// The text after the last '/', cut before its last '.'.
TOOLBELT_EXPORT std::wstring Basename(std::wstring p);

// File-name checks: the characters : \ / * ? < > | are not allowed in a file name.
TOOLBELT_EXPORT bool IsLegalFileName(const std::wstring& name);
// Every illegal character replaced by replacement, taken literally.
TOOLBELT_EXPORT std::wstring ReplaceIllegalFileName(const std::wstring& name,
                                                    const std::wstring& replacement);
// The same on the text of p (every '/' counts as illegal, so p is meant to hold a bare name).
TOOLBELT_EXPORT void ReplaceIllegalFileName(boost::filesystem::path& p,
                                            const std::wstring& replacement);

// Shows the file selected (LocateFile) or the folder (LocateFolder) in the desktop's file manager,
// through its D-Bus interface when the session has one, else by opening the folder with
// xdg-open. Reports nothing and never waits for the file manager.
TOOLBELT_EXPORT void LocateFile(const boost::filesystem::path& p);
TOOLBELT_EXPORT void LocateFolder(const boost::filesystem::path& p);

}  // namespace Quarn
