// The look the game and the headless runner take at their data before the
// first frame: each of the two top folders, KUVA and TOLE, must be there as
// a sound archive (KUVA.PSF, TOLE.PSF) or as a plain folder, and hold the
// files the first screens cannot do without. What it reads is the archives'
// headers and tables and the folders' listings, never an entry's contents,
// so it costs no more than a few milliseconds whatever the data's size.
//
// A damaged archive beside a plain folder of the same name is passed over,
// as the data files themselves pass it over; it is reported as a warning.
#pragma once

#include <string>
#include <vector>

namespace data_check {

struct Report {
  // One line each: the file, where it was looked for, what is wrong. Empty
  // when the data can be played.
  std::vector<std::string> problems;
  // Things worth a line on stderr that do not stop the game.
  std::vector<std::string> warnings;
};

// Checks the data set below `root` (absolute; UTF-8) with the archive key
// `archiveKey` (nullptr: none), and that each of `needed` (data paths in
// CP932 with '\\', "KUVA\\SE\\se01.wav") is there and not empty.
Report CheckDataSet(const std::string& root, const char* archiveKey, const std::vector<std::string>& needed);

// The message for the player when `report` has problems (UTF-8, lines
// separated by '\n').
std::string ProblemMessage(const std::string& root, const Report& report);

// Everything the game needs before its first frame: the data set as above
// and a usable Japanese face (kit::ChosenFace, which says on stderr what it
// passed over). False with the message for the player when something is
// missing or damaged; `warnings` gets the lines that do not stop it.
bool CheckStart(const std::string& root, const char* archiveKey, const std::vector<std::string>& needed,
                std::string* message, std::vector<std::string>* warnings);

}  // namespace data_check
