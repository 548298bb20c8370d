/*
 * Holds the vocabulary: one text per word id and, for each id, a value in four columns, plain and
 * one per UFO colour. The sparse kValueRows list is expanded at compile time into the flat
 * 400-entry kValues array, so WordValue is one indexed read after choosing a column offset.
 * WordText copies an id's text into a caller's buffer, with fixed results for -1 and for ids that
 * have no text.
 */
#include "words/word_table.h"

#include <cstdio>
#include <cstring>

namespace {

// Texts by id; 30 has no word.
const char* const kWordTexts[53] = {
    "Now",  // 0
    "ゆっくり",  // 1
    "していってね",  // 2
    "しね",  // 3
    "不人気",  // 4
    "おりきゃらは…",  // 5
    "ちょっと…",  // 6
    "！！！",  // 7
    "このロリコン",  // 8
    "どもめ",  // 9
    "ウェナん！",  // 10
    "オレだ！",  // 11
    "ポルメ！",  // 12
    "小",  // 13
    "五",  // 14
    "ロリ",  // 15
    "好きだ",  // 16
    "嫌いだ",  // 17
    "キスしたい",  // 18
    "かわいい",  // 19
    "バーカ！",  // 20
    "あたいったら",  // 21
    "最強ね",  // 22
    "ぎゃおー",  // 23
    "たべちゃうぞー",  // 24
    "♪",  // 25
    "カリスマ",  // 26
    "（笑）",  // 27
    "おぜうさま",  // 28
    "フルーツ",  // 29
    nullptr,  // 30
    "自機昇格",  // 31
    "イェーイ",  // 32
    "現役",  // 33
    "女子高生",  // 34
    "リボさん",  // 35
    "ねぇ",  // 36
    "おどろいた？",  // 37
    "うらめしや～",  // 38
    "万年",  // 39
    "置き傘に",  // 40
    "ご注意を",  // 41
    "ピルムちゃん",  // 42
    "メシウマ",  // 43
    "妖怪",  // 44
    "絶対",  // 45
    "領域",  // 46
    "フェルフェル",  // 47
    "ルンベちゃん",  // 48
    "うふふ",  // 49
    "踏んでくれ",  // 50
    "ドキドキ",  // 51
    "ウェナ様",  // 52
};

// One table of 400 values: the plain column at the word id, the red column at
// id + 100, green at id + 200, blue at id + 300. Entries not listed are 0.
struct ValueRow {
  // Every listed value lies within ±1000, so 16 bits hold it.
  int16_t id, plain, red, green, blue;
};
// Rows are keyed by id, and id 30 has no row; its cells in every column stay 0.
constexpr ValueRow kValueRows[] = {
    {0, 0, 0, 0, 0},
    {1, -100, 100, 200, 300},
    {2, 0, 100, 200, 300},
    {3, 200, 300, 500, 800},
    {4, 200, 300, 400, 500},
    {5, 100, 200, 300, 400},
    {6, 0, 100, 100, 100},
    {7, 0, 100, 100, 100},
    {8, 300, 200, 300, 400},
    {9, 0, 100, 100, 100},
    {10, 300, -800, -500, -300},
    {11, 0, 100, 100, 100},
    {12, 1000, -1000, -700, -500},
    {13, 0, 200, 200, 200},
    {14, 0, 100, 100, 100},
    {15, 0, 300, 400, 500},
    {16, 100, 100, 200, 300},
    {17, 300, 400, 500, 600},
    {18, 400, 500, 500, 500},
    {19, 200, 400, 400, 400},
    {20, 200, 300, 400, 500},
    {21, 0, 100, 100, 100},
    {22, -200, 200, 200, 200},
    {23, 200, 100, 200, 300},
    {24, 300, 200, 300, 400},
    {25, 0, 100, 100, 100},
    {26, -100, 200, 200, 200},
    {27, 200, 300, 300, 300},
    {28, 200, 200, 200, 200},
    {29, 300, 300, 400, 500},
    {31, -300, 200, 300, 400},
    {32, -200, 200, 200, 200},
    {33, 0, 0, 100, 200},
    {34, -100, 200, 300, 400},
    {35, 200, 200, 200, 200},
    {36, 100, 100, 200, 300},
    {37, 100, 200, 300, 400},
    {38, 200, 300, 400, 500},
    {39, 100, 100, 100, 100},
    {40, 200, 100, 100, 100},
    {41, 200, 200, 200, 200},
    {42, 100, 200, 200, 200},
    {43, -300, 300, 400, 500},
    {44, 100, 200, 300, 400},
    {45, 0, 200, 200, 200},
    {46, 0, 100, 100, 100},
    {47, 200, 300, 300, 300},
    {48, 100, 200, 200, 200},
    {49, 100, 200, 300, 400},
    {50, 300, 600, 700, 800},
    {51, 0, 100, 200, 300},
    {52, 300, 300, 300, 300},
};

struct ValueTable {
  // Zero-initialised, so every cell that no row fills reads 0.
  int32_t v[400] = {};
  // Runs at compile time because kValues is constexpr. Id 3 fills v[3] = 200, v[103] = 300, v[203]
  // = 500 and v[303] = 800.
  constexpr ValueTable() {
    for (const ValueRow& r : kValueRows) {
      v[r.id] = r.plain;
      v[r.id + 100] = r.red;
      v[r.id + 200] = r.green;
      v[r.id + 300] = r.blue;
    }
  }
};
constexpr ValueTable kValues;

}  // namespace

// snprintf cuts the text to size - 1 bytes and always terminates it.
void WordText(char* buffer, size_t size, WordId id) {
  // A size of 0 writes nothing, not even a terminator.
  if (size == 0) return;
  if (id == -1) {
    buffer[0] = 0;
  } else if (id >= 0 && id <= 52 && kWordTexts[id] != nullptr) {
    snprintf(buffer, size, "%s", kWordTexts[id]);
  } else {
    snprintf(buffer, size, "Err %d", id);
  }
}

// Passes 16 as the buffer size.
void WordText(char* buffer, WordId id) { WordText(buffer, 16, id); }

int32_t WordValue(WordId word, int32_t colour) {
  int32_t offset = 0;
  // Red is 0 in UfoColour, so the colour value itself cannot serve as the column. Each colour is
  // mapped to its own offset, and NoColour or any other value keeps offset 0, the plain column.
  if (colour == UfoColour::Red) offset = 100;
  else if (colour == UfoColour::Green) offset = 200;
  else if (colour == UfoColour::Blue) offset = 300;
  // Word 3 in Blue reads index 303, worth 800; the same word with NoColour reads index 3, worth
  // 200.
  int32_t index = word + offset;
  // An id far outside the vocabulary would read past the table: it is worth 0.
  if (index < 0 || index >= 400) return 0;
  return kValues.v[index];
}
