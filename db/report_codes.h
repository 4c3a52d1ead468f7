// Code positions of the engine's report lines ("... CODE POSITION:<n>"): where in the engine the
// reported step is. 1 to 11 are the file operations; 12 and up are refusals of damaged content,
// which set IoError to kDamagedContent, except kStackFull (IoError kStackOverflow).
#pragma once

#include <cstdint>

#include "db/io_error.h"

namespace ferrolin::code_position {

inline constexpr std::int32_t kBackupReset = 1;
inline constexpr std::int32_t kBackupRewrite = 2;
inline constexpr std::int32_t kBackupWrite = 3;
inline constexpr std::int32_t kBackupClose = 4;
inline constexpr std::int32_t kOpenDatabase = 6;
inline constexpr std::int32_t kCreateDatabase = 7;
inline constexpr std::int32_t kWriteInDatabase = 8;
inline constexpr std::int32_t kWriteFile = 9;
inline constexpr std::int32_t kReadFile = 10;
inline constexpr std::int32_t kCloseDatabase = 11;

inline constexpr std::int32_t kFileSize = 12;         // the file's size could not be read
inline constexpr std::int32_t kLinkCycle = 13;        // a walk took more steps than records fit
inline constexpr std::int32_t kBadHeaderLength = 14;  // a HeaderRecord not 264 bytes long
inline constexpr std::int32_t kOutsideFile = 15;      // a structure before 0 or past the end
inline constexpr std::int32_t kBadBlockSize = 16;     // a DataBlock shorter than its prefix
inline constexpr std::int32_t kPayloadCut = 17;       // a payload longer than the destination
inline constexpr std::int32_t kFirstPieceTooLarge = 18;
inline constexpr std::int32_t kCopyCut = 19;           // a copy source longer than the payload
inline constexpr std::int32_t kStackFull = 20;         // a step skipped for want of a stack slot
inline constexpr std::int32_t kWriteOutsideFile = 21;  // a write beyond the end of the file
inline constexpr std::int32_t kRecordMisplaced = 22;   // a record whose Pos is not where it lies
inline constexpr std::int32_t kNoFileHeader = 23;  // an existing file too short for a FileHeader
inline constexpr std::int32_t kWriteLock = 24;     // the write lock not had within its wait
inline constexpr std::int32_t kInsideFileHeader = 25;  // a structure or write inside bytes 1..255

}  // namespace ferrolin::code_position
