#include "shell/BackupMemberDeflater.h"
#include "shell/BackupMemberOutput.h"
#include "shell/Crc32.h"
#include "shell/HuffmanBlocks.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <vector>

namespace shell {

namespace {

// Deflate level of the members' text. Level 1 deflates text several times faster than gzip's
// level 6 and leaves the archive about 2 % larger (still smaller than `sqlite3 .dump | gzip -6`,
// since photos are deflated with Huffman coding alone); most of a backup's time is the dump.
constexpr int kDeflateLevel = 1;
// zlib's memory level: 6 (a hash of 8,192 heads, blocks of 4,096 symbols) deflates the scripts'
// text a tenth faster than the default 8 at level 1, to within 0.1 % of the size.
constexpr int kDeflateMemory = 6;

QString compressorFailure(const char *what)
{
    return QStringLiteral("บีบอัดข้อมูลไม่ได้: %1").arg(QString::fromLatin1(what));
}

} // namespace

DeflateScratch::DeflateScratch() = default;
DeflateScratch::~DeflateScratch() = default;
void DeflateScratch::FreeCompressor::operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }

// The script text of a piece: its bytes, or, where it keeps BLOBs raw, its text made whole.
std::string_view MemberDeflater::textOf(const DumpPiece &piece)
{
    if (piece.raw.empty())
        return piece.bytes;
    piece.expand(m_scratch.expanded);
    return m_scratch.expanded;
}

struct MemberDeflater::Zlib {
    z_stream z{};
    bool pending = false; // text deflated since the last flush
    bool stale = false;   // blocks of ours followed: start afresh (no match may reach back past them)
    ~Zlib() { deflateEnd(&z); }
};

MemberDeflater::MemberDeflater(MemberOutput &out, DeflateScratch &scratch) : m_out(out), m_scratch(scratch) {}
MemberDeflater::~MemberDeflater() = default;

QString MemberDeflater::write(const std::string &bytes)
{
    if (!m_out.write(bytes.data(), bytes.size()))
        return m_out.failure();
    m_compressed += bytes.size();
    return {};
}

QString MemberDeflater::add(const DumpPiece &piece, bool mostlyHex, bool only)
{
    if (mostlyHex)
        return addHuffman(piece);
    const std::string_view text = textOf(piece);
    m_crc = crc32(m_crc, text.data(), text.size());
    m_size += text.size();
    return only ? deflateWhole(text) : addText(text.data(), text.size());
}

QString MemberDeflater::deflateWhole(std::string_view text)
{
    if (!m_scratch.whole)
        m_scratch.whole.reset(libdeflate_alloc_compressor(kDeflateLevel));
    if (!m_scratch.whole)
        return compressorFailure("libdeflate");
    const size_t bound = libdeflate_deflate_compress_bound(m_scratch.whole.get(), text.size());
    if (m_scratch.wholeRoom < bound) { // grown without zeroing
        m_scratch.wholeOut.reset(new char[bound]);
        m_scratch.wholeRoom = bound;
    }
    const size_t n =
        libdeflate_deflate_compress(m_scratch.whole.get(), text.data(), text.size(), m_scratch.wholeOut.get(), bound);
    if (n == 0)
        return compressorFailure("libdeflate");
    m_ended = true; // libdeflate's stream ends with its last block
    if (!m_out.write(m_scratch.wholeOut.get(), n))
        return m_out.failure();
    m_compressed += n;
    return {};
}

QString MemberDeflater::addHuffman(const DumpPiece &piece)
{
    if (QString err = flushText(); !err.isEmpty())
        return err;
    // The runs of text between the BLOBs kept raw, and those BLOBs as hex digits.
    m_scratch.runs.clear();
    const auto *base = reinterpret_cast<const unsigned char *>(piece.bytes.data());
    size_t from = 0;
    for (const DumpPiece::Run &r : piece.raw) {
        m_scratch.runs.push_back({base + from, r.at - from, false});
        m_scratch.runs.push_back({base + r.at, r.size, true});
        from = r.at + r.size;
    }
    m_scratch.runs.push_back({base + from, piece.bytes.size() - from, false});
    for (const HuffmanRun &r : m_scratch.runs)
        m_crc = r.asHex ? crc32OfHex(m_crc, r.data, r.size) : crc32(m_crc, r.data, r.size);
    m_size += piece.textSize();
    if (m_zlib)
        m_zlib->stale = true;
    const bool written =
        writeHuffmanBlock(m_scratch.runs.data(), m_scratch.runs.size(), [this](const char *p, size_t n) {
            if (!m_out.write(p, n))
                return false;
            m_compressed += n;
            return true;
        });
    return written ? QString() : m_out.failure();
}

QString MemberDeflater::addText(const char *p, size_t left)
{
    if (!m_zlib) {
        m_zlib = std::make_unique<Zlib>();
        if (deflateInit2(&m_zlib->z, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, kDeflateMemory, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            m_zlib.reset();
            return compressorFailure("zlib");
        }
    }
    if (m_zlib->stale && deflateReset(&m_zlib->z) != Z_OK)
        return compressorFailure("zlib");
    m_zlib->stale = false;
    // Pieces are about 1 MB; a single text can make one larger than uInt allows.
    while (left > 0) {
        const uInt n = uInt(std::min<size_t>(left, size_t(1) << 30));
        if (QString err = deflateText(p, n, Z_NO_FLUSH); !err.isEmpty())
            return err;
        p += n;
        left -= n;
    }
    m_zlib->pending = true;
    return {};
}

QString MemberDeflater::deflateText(const char *p, unsigned n, int flush)
{
    z_stream &z = m_zlib->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(p));
    z.avail_in = n;
    m_scratch.coded.resize(size_t(1) << 18);
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(m_scratch.coded.data());
        z.avail_out = uInt(m_scratch.coded.size());
        rc = deflate(&z, flush);
        if (rc == Z_STREAM_ERROR)
            return compressorFailure(z.msg ? z.msg : "zlib");
        const size_t have = m_scratch.coded.size() - z.avail_out;
        if (have > 0 && !m_out.write(m_scratch.coded.data(), have))
            return m_out.failure();
        m_compressed += have;
    } while (z.avail_out == 0);
    if (flush == Z_FINISH && rc != Z_STREAM_END)
        return compressorFailure(z.msg ? z.msg : "zlib");
    return {};
}

// zlib's text so far, flushed to a byte boundary: blocks of ours follow.
QString MemberDeflater::flushText()
{
    if (!m_zlib || !m_zlib->pending)
        return {};
    m_zlib->pending = false;
    return deflateText(nullptr, 0, Z_SYNC_FLUSH);
}

QString MemberDeflater::finish()
{
    if (m_ended)
        return {};
    m_ended = true;
    if (m_zlib && m_zlib->pending)
        return deflateText(nullptr, 0, Z_FINISH);
    // The last block: empty, with fixed codes (its end-of-block code alone), as zlib ends a
    // stream that has nothing more to say.
    m_scratch.coded.assign("\x03\x00", 2);
    return write(m_scratch.coded);
}

} // namespace shell
