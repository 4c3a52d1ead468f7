// Standard output and error as the tool writes them: bytes to a file or a pipe, and to a console
// window the text through the console's wide-character call (Process::WriteToConsole), so that
// its letters show as they are whatever the console's code page.
#pragma once

#include <streambuf>
#include <string>

#include "platform/process.h"
#include "tools/pdbtool/block_output.h"

namespace ferrolin {

// Takes the bytes written to it line by line; `fallback` gets them as they are when the stream
// `stream` (1 output, 2 error) is no console. A line in UTF-8 (the CSV and JSON forms, and
// "--encoding utf-8") is shown as UTF-8, every other line as the Windows-1252 it is.
class ConsoleStreamBuffer final : public std::streambuf {
public:
    ConsoleStreamBuffer(Process& process, int stream, std::streambuf& fallback);
    ~ConsoleStreamBuffer() override;

    ConsoleStreamBuffer(const ConsoleStreamBuffer&) = delete;
    ConsoleStreamBuffer& operator=(const ConsoleStreamBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void WritePending();

    Process& process_;
    int stream_;
    std::streambuf& fallback_;
    bool console_;
    std::string pending_;
};

// The sink of standard output's blocks: to a console window each block's whole lines through the
// wide-character call (one call for a block), the rest of a line with the next block or the
// flush; to a file or a pipe `fallback` with the bytes.
BlockOutputBuffer::Sink ConsoleSink(Process& process, int stream, BlockOutputBuffer::Sink fallback);

// The text of one line for the console: UTF-8 when the bytes are UTF-8 with a character beyond
// ASCII, otherwise Windows-1252.
std::u16string ConsoleText(const std::string& bytes);

}  // namespace ferrolin
