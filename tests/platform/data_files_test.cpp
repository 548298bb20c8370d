// Data paths, reading, seeking, the open-file limit; and the simulated sound.
#include <algorithm>
#include <cstring>

#include "platform/kit_probe.h"
#include "support/kit_fixture.h"

namespace {

using kittest::HeadlessKit;

std::vector<uint8_t> Bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Reads until ReadDataByte gives 255, its value past the end; a 0xFF byte inside a file would end
// the string there too, so the files read with it hold only ASCII.
std::string ReadAll(int h) {
  std::string s;
  for (int b; (b = ReadDataByte(h)) != 255;) s.push_back(static_cast<char>(b));
  return s;
}

TEST_F(HeadlessKit, DataPathsFindFilesThroughBackslashesTwoByteNamesAndAnyCase) {
  Write("KUVA/BG/bg01.png", Bytes("plain"));
  Write("TOLE/\xe3\x82\xbd\xe8\xa1\xa8/a.txt", Bytes("two-byte"));  // "ソ表" in UTF-8 on disk
  Write("snd/Menu/Event_1.TXT", Bytes("case"));
  struct Case {
    const char* path;
    const char* contents;  // nullptr: the open fails
  };
  const Case cases[] = {
      {"KUVA\\BG\\bg01.png", "plain"},
      {"KUVA/BG/bg01.png", "plain"},
      {"kuva\\bg\\BG01.PNG", "plain"},
      // The second bytes of "ソ" and "表" are 0x5C and are not separators.
      {"TOLE\\\x83\x5c\x95\x5c\\a.txt", "two-byte"},
      {"SND\\MENU\\event_1.txt", "case"},
      {"KUVA\\BG\\none.png", nullptr},
      {"KUVA\\BG", nullptr},  // a directory is not a data file
      {"", nullptr},
  };
  // Each case either opens and is read whole, then closed, or must give handle 0; a missing file,
  // a directory and an empty path all fail the same way.
  for (const Case& c : cases) {
    int h = OpenDataFile(c.path);
    if (!c.contents) {
      EXPECT_EQ(h, 0) << c.path;
      continue;
    }
    ASSERT_GT(h, 0) << c.path;
    EXPECT_EQ(ReadAll(h), c.contents);
    EXPECT_EQ(CloseDataFile(h), 0);
  }
  // Every opened handle was closed in the loop and failed opens take no slot, so no data file may
  // stay open.
  EXPECT_EQ(headless::OpenDataFiles(), 0);
}

TEST_F(HeadlessKit, SeekTellAndEndAreClampedToTheFile) {
  Write("d.bin", Bytes("0123456789"));
  int h = OpenDataFile("d.bin");
  ASSERT_GT(h, 0);
  EXPECT_EQ(DataFileSize(h), 10);
  EXPECT_EQ(SeekDataFile(h, 4, SEEK_FROM_START), 4);
  EXPECT_EQ(ReadDataByte(h), '4');
  // Traced: the seek to 4 and one byte read leave the position at 5, so -2 from there gives 3;
  // +100 from 3 is clamped to the size, 10.
  EXPECT_EQ(SeekDataFile(h, -2, SEEK_FROM_CURRENT), 3);
  EXPECT_EQ(SeekDataFile(h, 100, SEEK_FROM_CURRENT), 10);
  EXPECT_EQ(IsDataFileEnd(h), 1);
  EXPECT_EQ(ReadDataByte(h), 255);
  // -100 from the end would be -90 and is clamped to 0, which also clears the end flag.
  EXPECT_EQ(SeekDataFile(h, -100, SEEK_FROM_END), 0);
  EXPECT_EQ(TellDataFile(h), 0);
  EXPECT_EQ(IsDataFileEnd(h), 0);
  char buffer[16];
  // Asked for 16 bytes, ReadData stops at the end and reports the 10 it read.
  EXPECT_EQ(ReadData(h, buffer, sizeof buffer), 10u);
  CloseDataFile(h);
  // Closed and never-opened handles do nothing.
  for (int bad : {h, 0, -1, 513}) {
    EXPECT_EQ(ReadDataByte(bad), 255);
    EXPECT_EQ(CloseDataFile(bad), -1);
    EXPECT_EQ(ReadData(bad, buffer, 1), 0u);
  }
}

TEST_F(HeadlessKit, AtMost512DataFilesAreOpenAtOnce) {
  Write("f", Bytes("x"));
  std::vector<int> handles;
  // All 512 opens succeed and the next one gives 0; closing one handle frees a slot, so the open
  // after it succeeds again.
  for (int i = 0; i < 512; ++i) handles.push_back(OpenDataFile("f"));
  EXPECT_EQ(std::count(handles.begin(), handles.end(), 0), 0);
  EXPECT_EQ(OpenDataFile("f"), 0);
  CloseDataFile(handles[100]);
  int again = OpenDataFile("f");
  EXPECT_GT(again, 0);
  KitEnd();  // closes them all
  EXPECT_EQ(headless::OpenDataFiles(), 0);
}

TEST_F(HeadlessKit, SimulatedSoundPlaysAsLongAsItsWavData) {
  Wav("KUVA/SE/se01.wav", 22050 / 2);  // half a second: 30 frames
  Wav("KUVA/SE/se02.wav", 100);        // shorter than a frame: 1 frame
  int a = LoadSound("KUVA\\SE\\se01.wav", 3, -1);
  int b = LoadSound("KUVA\\SE\\se02.wav", 3, -1);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(IsSoundPlaying(a), 0);
  PlaySound(a, 1, 1);
  PlaySound(b, 1, 1);
  int frames = 0;
  // The cap of 100 keeps the loop bounded should a never stop.
  while (IsSoundPlaying(a) == 1 && frames < 100) {
    // b, shorter than a frame, plays during frame 0 and has ended after the first flip.
    if (frames == 0) {
      EXPECT_EQ(IsSoundPlaying(b), 1);
    }
    if (frames == 1) {
      EXPECT_EQ(IsSoundPlaying(b), 0);
    }
    FlipScreen();
    ++frames;
  }
  EXPECT_EQ(frames, 30);
  PlaySound(a, 3, 1);  // looped: plays until stopped
  for (int i = 0; i < 200; ++i) FlipScreen();
  EXPECT_EQ(IsSoundPlaying(a), 1);
  StopSound(a);
  EXPECT_EQ(IsSoundPlaying(a), 0);
  // The trace tells what was started and stopped, with the path.
  const auto& t = headless::Trace();
  // Only the three starts and the explicit StopSound are traced; sounds that end on their own add
  // nothing.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].kind, kit::TraceKind::SoundStart);
  EXPECT_EQ(t[0].path, "KUVA\\SE\\se01.wav");
  EXPECT_EQ(t[3].kind, kit::TraceKind::SoundStop);
  EXPECT_EQ(t[3].value, 1);
  // 230 is the 30 flips of the first loop plus the 200 of the looped play.
  EXPECT_EQ(t[3].frame, 230);
  // Bad handles and damaged files.
  const char bad[] = "RIFF\x10\0\0\0WAVEdata\xff\xff\0\0";  // data before fmt, size past the end
  Write("KUVA/SE/bad.wav", std::vector<uint8_t>(bad, bad + sizeof bad - 1));
  EXPECT_EQ(LoadSound("KUVA\\SE\\bad.wav", 3, -1), -1);
  EXPECT_EQ(LoadSound("KUVA\\SE\\gone.wav", 3, -1), -1);
  // 0 and -1 were never handed out, and 99 was never loaded.
  for (int h : {0, -1, 99}) {
    EXPECT_EQ(PlaySound(h, 1, 1), -1);
    EXPECT_EQ(IsSoundPlaying(h), -1);
  }
  DeleteSound(a);
  DeleteSound(b);
  // Failed loads leave no sound behind, so deleting a and b leaves none live.
  EXPECT_EQ(headless::LiveSounds(), 0);
}

TEST_F(HeadlessKit, MusicMutedKeepsRunningAndAMissingPieceStopsTheOldOne) {
  // A bare ID3 header with a zero tag size is enough for StartMusic to accept the file.
  Write("KUVA/BGM/bgm01.mp3", {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(StartMusic("KUVA\\BGM\\bgm01.mp3", 3), 0);
  // Volume 0 only mutes the piece; it keeps playing.
  SetMusicVolume(0);
  EXPECT_TRUE(headless::MusicPlaying());
  EXPECT_EQ(headless::MusicVolume(), 0);
  // A failed start still stops the piece already playing and is traced as a missing file.
  EXPECT_EQ(StartMusic("KUVA\\BGM\\gone.mp3", 3), -1);
  EXPECT_FALSE(headless::MusicPlaying());
  EXPECT_EQ(headless::Trace().back().kind, kit::TraceKind::Missing);
}

TEST_F(HeadlessKit, MessageBoxesAreRecordedNotShown) {
  // The box takes the game's CP932 bytes and records them converted to UTF-8.
  ShowErrorBox("Save File\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7");
  ASSERT_EQ(headless::MessageBoxes().size(), 1u);
  EXPECT_EQ(headless::MessageBoxes()[0], "Save File\xe3\x81\x8c\xe5\xa3\x8a\xe3\x82\x8c\xe3\x81\xa6\xe3\x81\x84\xe3\x81\xbe\xe3\x81\x99");
}

}  // namespace
