// The compressed form of an archive entry (format in archive_format.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a whole compressed block (its 9-byte header included) into `out`,
// which must be exactly the block's decoded size. False when the block is
// damaged: a header that does not match `outSize` or `blockSize`, a stream
// that ends inside a back-reference, a back-reference reaching before the
// start of the output or past its end, distance code 3, or a stream that
// does not fill the output exactly. Never reads or writes outside the two
// buffers.
bool ArchiveDecodeBlock(const uint8_t* block, size_t blockSize, uint8_t* out, size_t outSize);

// The number of bytes the block's stream really produces, found by walking
// its tokens without writing anything; -1 when the stream is damaged in any
// of the ways ArchiveDecodeBlock refuses. Costs one pass over the block, so a
// header that claims far more than the stream holds is refused before the
// output is allocated.
int64_t ArchiveBlockStreamSize(const uint8_t* block, size_t blockSize);

// Decoded size written in a block's header, or -1 when the block is too short
// to hold one.
int64_t ArchiveBlockDecodedSize(const uint8_t* block, size_t blockSize);

// Encodes `size` bytes into a compressed block (header included) with a
// hash-chain matcher. Inputs of 4 GiB or more are not supported (the header
// fields are 32-bit); the caller stores those uncompressed.
std::vector<uint8_t> ArchiveEncodeBlock(const uint8_t* data, size_t size);
