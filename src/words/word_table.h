// The word vocabulary: the text of every word and its value in each UFO colour.
#pragma once

#include <cstddef>
#include <cstdint>

#include "words/word_types.h"

// The colours a UFO flies in, as its `colour` field holds them.
namespace UfoColour {
enum : int32_t { Red = 0, Green = 1, Blue = 2 };
}

// Any colour argument outside Red..Blue reads the plain value (the score of a
// word alone in the bar).
constexpr int32_t NoColour = -1;

// Writes the word's text, zero-terminated: "" for -1, "Err %d" for an id
// without a word. The buffer must hold at least 16 bytes.
void WordText(char* buffer, WordId id);
void WordText(char* buffer, size_t size, WordId id);

int32_t WordValue(WordId word, int32_t colour);
