/*
 * Checks before the first frame that the data can be played, one top folder at a time through
 * CheckTop. For each folder the archive is tried first and trusted only when every entry's stored
 * bytes lie inside its file and it holds at least one file. Otherwise the plain folder of that
 * name is used, with a warning, or the folder counts as a problem. The needed paths starting with
 * that folder are then looked up in whichever was chosen. CheckStart adds the font check and turns
 * the problems into the player's message.
 */
#include "platform/data_check.h"

#include <cstring>

#include "platform/archive/reader.h"
#include "platform/base/cp932.h"
#include "platform/base/files.h"
#include "platform/base/paths.h"
#include "platform/kit.h"
#include "platform/text.h"

namespace data_check {
namespace {

// CP932 is converted here only to be shown in messages; lookups keep the bytes as written.
std::string Utf8(const std::string& cp932) {
  std::string out;
  kit::Cp932Decode(cp932.data(), cp932.size(), &out, false);
  return out;
}

// The components of a data path ("KUVA\\SE\\se01.wav"), CP932 as written.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  paths::Split(path, paths::Dots::kAsWritten, &parts);
  return parts;
}

// Joins the components with '/' in UTF-8 for messages, so "KUVA\\SE\\se01.wav" shows as
// KUVA/SE/se01.wav.
std::string Shown(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + Utf8(p);
  return out;
}

// One top folder: its archive or its plain folder, and the needed files in it.
void CheckTop(const std::string& root, const char* key, const std::string& top,
              const std::vector<std::vector<std::string>>& needed, Report* report) {
  const std::string archiveName = top + ".PSF";
  const std::string archivePath = paths::Find(root, archiveName);
  std::string folder = paths::Find(root, top);
  files::Status st;
  // A name that is found but is not a folder counts as no folder.
  if (!folder.empty() && (!files::Stat(folder, &st) || !st.IsFolder())) folder.clear();

  ArchiveImage image;
  bool archiveGood = false;
  if (!archivePath.empty()) {
    std::string why;
    if (ArchiveImageOpen(&image, archivePath.c_str(), key, &why)) {
      // Every entry's stored bytes inside the file: a copy cut short shows here.
      uint64_t files = 0;
      std::string cut;
      const bool walked = ArchiveWalk(image, [&](const std::string& path, const ArchiveEntryInfo& info) {
        if (info.IsDirectory()) return true;
        ++files;
        const uint64_t at = uint64_t(image.dataStart) + info.dataOffset;
        const uint64_t stored = info.compressed ? info.packedSize : info.dataSize;
        // Written as a subtraction so that `at + stored` cannot overflow: with a file of 1000
        // bytes, an entry at 900 storing 200 gives 200 > 100 and is reported as cut short.
        if (at > image.fileSize || stored > image.fileSize - at) {
          cut = Utf8(path);
          return false;
        }
        return true;
      });
      // A cut entry also stops the walk, so it is tested before `walked` to give the more exact
      // reason.
      if (!cut.empty()) {
        why = "is truncated: " + cut + " lies past its end (" + std::to_string(image.fileSize) + " bytes)";
      } else if (!walked) {
        why = "is damaged: its table of files does not add up";
      } else if (files == 0) {
        why = "holds no files";
      } else {
        archiveGood = true;
      }
    }
    if (!archiveGood) {
      ArchiveImageClose(&image);
      const std::string line = archivePath + " " + why;
      if (folder.empty()) {
        report->problems.push_back(line);
        return;
      }
      report->warnings.push_back(line + "; the folder " + folder + " is read instead");
    }
  } else if (folder.empty()) {
    report->problems.push_back(root + ": neither " + archiveName + " nor a " + top + " folder is there");
    return;
  }

  for (const std::vector<std::string>& parts : needed) {
    // Paths with only one component, or below the other top folder, are left to that folder's
    // call.
    if (parts.size() < 2 || !paths::SameIgnoringCase(parts[0], top, paths::Bytes::kCp932)) continue;
    if (archiveGood) {
      std::string inner;
      // Entry names in the archive are relative to the top folder, so the first component is
      // dropped and the rest joined with '\\', as the archive stores them.
      for (size_t i = 1; i < parts.size(); ++i) inner += (i > 1 ? "\\" : "") + parts[i];
      ArchiveEntryInfo info;
      const int found = ArchiveFindEntry(image, 0, inner.data(), inner.size(), &info);
      // Any result but 1 is taken as the entry being absent.
      if (found != 1) {
        report->problems.push_back(archivePath + " lacks " + Shown(parts));
      } else if (info.dataSize == 0) {
        report->problems.push_back(archivePath + " holds " + Shown(parts) + " empty (0 bytes)");
      }
      continue;
    }
    std::string path = folder;
    // Each component is matched through paths::Find in turn; the loop stops at the first that is
    // not found, leaving `path` empty.
    for (size_t i = 1; i < parts.size() && !path.empty(); ++i) path = paths::Find(path, Utf8(parts[i]));
    if (path.empty() || !files::Stat(path, &st)) {
      report->problems.push_back(folder + " lacks " + Shown(parts));
    } else if (!st.IsFile()) {
      report->problems.push_back(path + " is not a plain file");
    } else if (st.size == 0) {
      report->problems.push_back(path + " is empty (0 bytes)");
    }
  }
  ArchiveImageClose(&image);
}

}  // namespace

Report CheckDataSet(const std::string& root, const char* archiveKey, const std::vector<std::string>& needed) {
  Report report;
  std::vector<std::vector<std::string>> parts;
  for (const std::string& path : needed) parts.push_back(Split(path));
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  for (const char* top : {"KUVA", "TOLE"}) CheckTop(base, archiveKey, top, parts, &report);
  return report;
}

std::string ProblemMessage(const std::string& root, const Report& report) {
  std::string text = "Orbelle cannot start: its data in " + root + " is missing or damaged.\n";
  size_t shown = 0;
  for (const std::string& line : report.problems) {
    // At most 12 problems are listed: with 15, the message holds 12 lines and "... and 3 more".
    if (++shown > 12) {
      text += "  ... and " + std::to_string(report.problems.size() - 12) + " more\n";
      break;
    }
    text += "  " + line + "\n";
  }
  text += "Install or unpack the game again, or copy its data (KUVA.PSF and TOLE.PSF) anew.";
  return text;
}

bool CheckStart(const std::string& root, const char* archiveKey, const std::vector<std::string>& needed,
                std::string* message, std::vector<std::string>* warnings) {
  Report report = CheckDataSet(root, archiveKey, needed);
  *warnings = report.warnings;
  // The font is checked whether or not the data passed, so the player sees every problem at once.
  if (kit::ChosenFace().empty())
    report.problems.push_back("no usable Japanese font: install the IPAGothic font (fonts-ipafont-gothic)");
  if (report.problems.empty()) return true;
  *message = ProblemMessage(root, report);
  return false;
}

}  // namespace data_check
