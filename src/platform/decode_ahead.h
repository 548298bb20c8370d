// Decoding ahead (decode_ahead.cpp): pictures decoded on a worker thread
// by their picture-cache key, handed over to the LoadImage that asks for the
// same key. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct DecodedPicture;
bool DecodeAheadEnabled();
bool DecodingAhead(const std::string& key);  // asked for and not yet taken
void DecodeAhead(const std::string& key, std::vector<uint8_t>&& bytes, uint32_t keyColour);
// The picture of `key` decoded ahead: waited for while the worker is at it,
// decoded here when it has not started on it. False when it was not asked
// for, or failed to decode.
bool TakeDecodedAhead(const std::string& key, DecodedPicture* out);
void DecodeAheadEnd();  // stops the worker, drops what was not taken
// Reads every picture file still to be read ahead and waits until the
// worker has decoded them all; true when some wait to be taken.
bool WaitDecodeAhead();
bool DecodingAheadNow();  // files to read or pictures to decode ahead
int PicturesDecodedByTaker();  // decoded ahead, but by LoadImage after all
int PicturesHandedOver();      // LoadImage took them decoded

}  // namespace kit
