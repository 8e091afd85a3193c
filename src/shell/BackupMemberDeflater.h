#pragma once
// The deflated script of one backup member (internal to the backup), from its pieces in order.
// Text is deflated by zlib as a stream, or, when it is the member's one and only piece, by
// libdeflate in one call (faster, and a little smaller); pieces that are mostly hex digits of
// BLOBs are coded by Huffman blocks of our own (shell/HuffmanBlocks.h), straight from the
// BLOBs' bytes where the piece keeps them raw. Every way gives plain deflate data.

#include "shell/BackupDump.h"
#include "shell/HuffmanBlocks.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace shell {

class MemberOutput;

// The buffers one thread's deflaters reuse from member to member (fresh memory for each member
// cost page faults); let go with it.
struct DeflateScratch {
    DeflateScratch();
    ~DeflateScratch();
    DeflateScratch(const DeflateScratch &) = delete;
    DeflateScratch &operator=(const DeflateScratch &) = delete;
    struct FreeCompressor {
        void operator()(libdeflate_compressor *c) const;
    };
    std::string coded;    // zlib's output
    std::string expanded; // the text of a piece whose BLOBs are raw
    std::vector<HuffmanRun> runs;
    std::unique_ptr<libdeflate_compressor, FreeCompressor> whole;
    std::unique_ptr<char[]> wholeOut; // libdeflate's output
    size_t wholeRoom = 0;
};

class MemberDeflater {
public:
    MemberDeflater(MemberOutput &out, DeflateScratch &scratch);
    ~MemberDeflater();
    MemberDeflater(const MemberDeflater &) = delete;
    MemberDeflater &operator=(const MemberDeflater &) = delete;

    // Each returns why it failed (a write that failed named with its folder, or the compressor's
    // own failure), empty when it did not.
    // The next piece of the script; `only`: it is the script's one and only piece.
    QString add(const DumpPiece &piece, bool mostlyHex, bool only = false);
    // Ends the deflate stream.
    QString finish();

    quint32 crc() const { return m_crc; }
    quint64 size() const { return m_size; }             // of the script
    quint64 compressed() const { return m_compressed; } // of its deflate stream

private:
    struct Zlib;
    QString addText(const char *p, size_t n);
    QString deflateWhole(std::string_view text);
    QString addHuffman(const DumpPiece &piece);
    QString write(const std::string &bytes);
    QString flushText();
    QString deflateText(const char *p, unsigned n, int flush);
    std::string_view textOf(const DumpPiece &piece);
    MemberOutput &m_out;
    DeflateScratch &m_scratch;
    std::unique_ptr<Zlib> m_zlib; // made for the first piece it deflates
    bool m_ended = false;         // the stream's last block is written
    quint32 m_crc = 0;
    quint64 m_size = 0;
    quint64 m_compressed = 0;
};

} // namespace shell
