// The OLE2 compound-file container of .xls files, through libgsf.

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>

#include "core/errors.h"
#include "store/xls/workbook.h"

namespace kumipo::xls {

namespace {

void ignoreLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf reports damaged containers on stderr as well as in its results; the
// results are what counts here.
void initGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR);
    g_log_set_handler("libgsf:msole", levels, ignoreLog, nullptr);
    g_log_set_handler("libgsf", levels, ignoreLog, nullptr);
  });
}

// Releases a GObject reference at scope end.
template <typename T>
struct Ref {
  T* p = nullptr;
  explicit Ref(T* ptr) : p(ptr) {}
  ~Ref() {
    if (p) g_object_unref(p);
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
};

struct ErrorGuard {
  GError* err = nullptr;
  ~ErrorGuard() {
    if (err) g_error_free(err);
  }
};

KumipoError notAWorkbook() { return KumipoError(QStringLiteral("xls 形式のブックではありません。")); }

// True when the root entry of the container's directory names siblings. A
// sound file never has them, and libgsf reads them into entries that belong
// to no folder and are never freed, so such a file is refused beforehand.
bool rootHasSiblings(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  auto u32 = [p](quint64 o) {
    return static_cast<quint32>(p[o] | (p[o + 1] << 8) | (p[o + 2] << 16) | (static_cast<quint32>(p[o + 3]) << 24));
  };
  const unsigned shift = p[0x1E] | (p[0x1F] << 8);
  if (shift < 6 || shift >= 31) return false;  // libgsf refuses these sector sizes itself
  // Sector n starts after the header's sector, which is at least 512 bytes.
  const quint64 root = std::max<quint64>(512, quint64{1} << shift) + (quint64{u32(0x30)} << shift);
  if (root + 0x4C > static_cast<quint64>(bytes.size())) return false;  // no directory: libgsf fails itself
  for (const quint64 link : {root + 0x44, root + 0x48}) {
    const quint32 entry = u32(link);
    if (entry != 0 && entry < 0xFFFFFFFAu) return true;  // 0 is the root itself, the rest are markers
  }
  return false;
}

// The Workbook (BIFF8) or Book (BIFF5) stream of a compound file. Where the
// stream's sectors lie in order in the file (as in every file this program
// writes), data() is a view of the file's bytes, which must outlive it;
// otherwise it is a copy that this object owns.
class WorkbookStream {
 public:
  explicit WorkbookStream(const QByteArray& bytes) {
    initGsf();
    static const char kOleSignature[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (bytes.size() >= 4 && static_cast<uchar>(bytes[0]) == 0x09 && static_cast<uchar>(bytes[1]) == 0x08) {
      data_ = bytes;  // a bare BIFF stream without the container
      return;
    }
    if (bytes.size() < 512 || std::memcmp(bytes.constData(), kOleSignature, 8) != 0) throw notAWorkbook();
    if (rootHasSiblings(bytes)) throw KumipoError(QStringLiteral("ブックのデータが壊れています。"));

    input_.p = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE);
    if (!input_.p) throw notAWorkbook();
    ErrorGuard error;
    ole_.p = gsf_infile_msole_new(input_.p, &error.err);
    if (!ole_.p) throw KumipoError(QStringLiteral("ブックのデータが壊れています。"));

    int found = -1;
    const int children = gsf_infile_num_children(ole_.p);
    for (int i = 0; i < children; ++i) {
      const char* name = gsf_infile_name_by_index(ole_.p, i);
      if (!name) continue;
      if (qstricmp(name, "Workbook") == 0) {
        found = i;
        break;
      }
      if (qstricmp(name, "Book") == 0 && found < 0) found = i;
    }
    if (found < 0) throw notAWorkbook();
    stream_.p = gsf_infile_child_by_index(ole_.p, found);
    if (!stream_.p) throw KumipoError(QStringLiteral("ブックのデータが壊れています。"));
    const gsf_off_t size = gsf_input_size(stream_.p);
    // A stream cannot hold more than the file it lives in.
    if (size < 0 || size > bytes.size()) throw KumipoError(QStringLiteral("ブックのデータが壊れています。"));
    if (size == 0) return;
    // Without a buffer libgsf hands out the stream where it lies, or gathers
    // it into a buffer of the stream object.
    const guint8* data = gsf_input_read(stream_.p, static_cast<size_t>(size), nullptr);
    if (!data) throw KumipoError(QStringLiteral("ブックのデータが壊れています。"));
    data_ = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  }
  WorkbookStream(const WorkbookStream&) = delete;
  WorkbookStream& operator=(const WorkbookStream&) = delete;

  const QByteArray& data() const { return data_; }

 private:
  // Released in reverse order: the stream, the container, the input.
  Ref<GsfInput> input_{nullptr};
  Ref<GsfInfile> ole_{nullptr};
  Ref<GsfInput> stream_{nullptr};
  QByteArray data_;
};

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;  // Linux 5.14 and later
#endif

constexpr std::size_t kHugePage = 2 << 20;

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return size;
}
std::size_t pageUp(std::size_t n) { return (n + pageSize() - 1) / pageSize() * pageSize(); }

// length bytes of memory of its own, made resident at once, on huge pages
// where the system offers them: one fault and a few address-translation
// entries for the whole file instead of one of each a page (where each page's
// first touch is dear, as in virtual machines, the file is read several times
// faster). nullptr when there is none to be had.
char* hugeMemory(std::size_t length) {
  // Placed on a huge-page boundary: the mapping is made larger, then cut.
  const std::size_t reach = length + kHugePage;
  void* p = ::mmap(nullptr, reach, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~static_cast<std::uintptr_t>(kHugePage - 1);
  if (aligned > start) ::munmap(p, aligned - start);
  const std::uintptr_t end = start + reach;
  if (end > aligned + length) ::munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  auto* base = reinterpret_cast<char*>(aligned);
  // Advice only: without huge pages the memory is the same, in small pages.
  ::madvise(base, length, MADV_HUGEPAGE);
  if (::madvise(base, length, kPopulateWrite) != 0) {
    // A system without the advice: every page is touched once here.
    for (std::size_t at = 0; at < length; at += pageSize()) base[at] = 0;
  }
  return base;
}

}  // namespace

char* FileReadBuffer::reserve(std::size_t size) {
  if (base_ && length_ >= size) return base_;
  release();
  base_ = hugeMemory(size);
  if (base_) length_ = size;
  return base_;
}

void FileReadBuffer::release() {
  if (base_) ::munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
}

namespace {

// A file's bytes in memory of their own (not the heap's), whose whole pages
// go back to the system once they are no longer needed; or in a buffer kept
// for the next file.
class FileBytes {
 public:
  // Reads the file whole; sum, when given, takes its content part by part as
  // it comes in, while each part is still in the cache.
  explicit FileBytes(const QString& path, ContentChecksum* sum = nullptr) : buffer_(&own_) { read(path, sum); }
  FileBytes(const QString& path, FileReadBuffer& kept) : buffer_(&kept) { read(path, nullptr); }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const QByteArray& bytes() const { return view_; }

  // Gives back the whole huge pages of memory of its own before end (an
  // address within bytes()), or all when end is the end: a huge page given
  // back in part would be split into small ones, each dear to touch again.
  void giveBackBefore(const char* end) {
    char* const base = own_.data();
    const std::size_t length = own_.size();
    if (!base || end <= given_ || end > base + length) return;
    char* const to = end == base + length ? base + length
                                          : base + static_cast<std::size_t>(end - base) / kHugePage * kHugePage;
    if (to <= given_) return;
    ::madvise(given_, static_cast<std::size_t>(to - given_), MADV_DONTNEED);
    given_ = to;
  }
  void giveBackAll() { giveBackBefore(own_.data() + own_.size()); }

 private:
  static constexpr qint64 kReadPart = 256 * 1024;  // read and summed at a time

  void read(const QString& path, ContentChecksum* sum) {
    QFile file(path);
    if (!QFileInfo::exists(path)) throw KumipoError(QStringLiteral("ファイルが見つかりません。"));
    if (!file.open(QIODevice::ReadOnly)) throw KumipoError(file.errorString());
    const qint64 size = file.size();
    char* const base = size > 0 && size < std::numeric_limits<qsizetype>::max() / 2
                           ? buffer_->reserve(pageUp(static_cast<std::size_t>(size)))
                           : nullptr;
    if (base) {
      given_ = base;
      qint64 n = 0;
      while (n < size) {
        const qint64 got = file.read(base + n, std::min<qint64>(kReadPart, size - n));
        if (got < 0) throw KumipoError(file.errorString());
        if (got == 0) break;
        if (sum) sum->add(base + n, static_cast<std::size_t>(got));
        n += got;
      }
      view_ = QByteArray::fromRawData(base, static_cast<qsizetype>(n));
      return;
    }
    // Empty, or no memory of its own to be had: the heap's.
    view_ = file.readAll();
    if (file.error() != QFileDevice::NoError) throw KumipoError(file.errorString());
    if (sum) sum->add(view_.constData(), static_cast<std::size_t>(view_.size()));
  }

  FileReadBuffer own_;
  FileReadBuffer* buffer_;
  char* given_ = nullptr;  // the pages of own_ before this one are given back
  QByteArray view_;
};

}  // namespace

Workbook readWorkbookBytes(const QByteArray& bytes) { return readWorkbookBytesWithSink(bytes, nullptr); }

Workbook readWorkbookFileWithSink(const QString& path, RowSink* sink,
                                  const std::function<void(const QByteArray&, const ContentChecksum&)>& seen) {
  ContentChecksum sum;
  FileBytes file(path, &sum);
  const QByteArray& bytes = file.bytes();
  if (seen) seen(bytes, sum);
  const WorkbookStream stream(bytes);
  const char* const data = stream.data().constData();
  const bool inFile = data >= bytes.constData() && data <= bytes.constData() + bytes.size();
  // A stream gathered from scattered sectors is a copy: the file is done with.
  if (!inFile) file.giveBackAll();
  return readWorkbookStreamWithSink(stream.data(), sink, [&](qsizetype passed) {
    if (inFile) file.giveBackBefore(data + passed);
  });
}

Workbook readWorkbookBytesWithSink(const QByteArray& bytes, RowSink* sink) {
  const WorkbookStream stream(bytes);
  return readWorkbookStreamWithSink(stream.data(), sink);
}

std::optional<ColumnARun> readColumnARun(const QByteArray& bytes, const QString& sheetName) {
  try {
    const WorkbookStream stream(bytes);
    return readColumnARunOfStream(stream.data(), sheetName);
  } catch (const KumipoError&) {
    return std::nullopt;
  }
}

std::optional<ColumnARun> readColumnARunOfFile(const QString& path, const QString& sheetName,
                                               FileReadBuffer& buffer) {
  try {
    const FileBytes file(path, buffer);
    return readColumnARun(file.bytes(), sheetName);
  } catch (const KumipoError&) {
    return std::nullopt;
  }
}

Workbook readWorkbook(const QString& path) {
  try {
    QFile file(path);
    if (!QFileInfo::exists(path)) throw KumipoError(QStringLiteral("ファイルが見つかりません。"));
    if (!file.open(QIODevice::ReadOnly)) throw KumipoError(file.errorString());
    return readWorkbookBytes(file.readAll());
  } catch (const KumipoError& e) {
    throw KumipoError(QStringLiteral("ブック \"%1\" を開けません。\r\n%2").arg(path, e.message()));
  }
}

void withWorkbookStream(const QByteArray& bytes, const std::function<void(const QByteArray&)>& use) {
  const WorkbookStream stream(bytes);
  use(stream.data());
}

QByteArray writeWorkbookBytes(const Workbook& book, QByteArray spare) {
  return wrapWorkbookStream(writeWorkbookStream(book, std::move(spare)));
}

namespace {

// The container this program writes: 512-byte sectors; the header; the
// stream in sectors 0..n-1; the directory in the next sector (the root and
// the stream "Workbook"); the allocation table after it, and the sectors
// that list its sectors beyond the 109 the header lists.
constexpr qsizetype kSector = 512;
constexpr quint32 kFree = 0xFFFFFFFFu, kEndOfChain = 0xFFFFFFFEu, kTableSector = 0xFFFFFFFDu, kListSector = 0xFFFFFFFCu;
constexpr int kHeaderListed = 109, kPerListSector = 127, kPerTableSector = 128;
// The class id of a workbook.
constexpr uchar kClassId[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

void put16(uchar* p, quint16 v) {
  p[0] = static_cast<uchar>(v & 0xFF);
  p[1] = static_cast<uchar>(v >> 8);
}
void put32(uchar* p, quint32 v) {
  put16(p, static_cast<quint16>(v & 0xFFFF));
  put16(p + 2, static_cast<quint16>(v >> 16));
}

void directoryEntry(uchar* e, const char* name, quint8 type, quint32 child, const uchar* classId, quint32 start,
                    quint32 size) {
  const qsizetype length = static_cast<qsizetype>(std::strlen(name));
  for (qsizetype i = 0; i < length; ++i) put16(e + 2 * i, static_cast<quint16>(name[i]));
  put16(e + 64, static_cast<quint16>(2 * (length + 1)));
  e[66] = type;
  e[67] = 1;  // black
  put32(e + 68, kFree);
  put32(e + 72, kFree);
  put32(e + 76, child);
  if (classId) std::memcpy(e + 80, classId, 16);
  put32(e + 116, start);
  put32(e + 120, size);
}

}  // namespace

QByteArray containerStart(qsizetype streamSize) {
  QByteArray file;
  file.reserve(kSector + std::max<qsizetype>(streamSize, 4096) + 2 * kSector + streamSize / 60000 * kSector);
  file.resize(kSector, '\0');
  return file;
}

void finishContainer(QByteArray& file) {
  // Spreadsheet programs expect the workbook stream in full-size sectors, so
  // a small one is padded to 4096 bytes after its last record.
  const qsizetype streamSize = std::max<qsizetype>(file.size() - kSector, 4096);
  if (streamSize > 0x7FFFFFFF - 64 * kSector) throw KumipoError(QStringLiteral("ブックが大きすぎます。"));
  const auto sectors = static_cast<quint32>((streamSize + kSector - 1) / kSector);
  quint32 tables = 1, lists = 0;
  for (;; ++tables) {
    lists = tables > kHeaderListed ? (tables - kHeaderListed + kPerListSector - 1) / kPerListSector : 0;
    if (static_cast<quint64>(tables) * kPerTableSector >= quint64{sectors} + 1 + tables + lists) break;
  }
  const quint32 directory = sectors, firstTable = sectors + 1, firstList = firstTable + tables;
  const qsizetype total = kSector * (1 + qsizetype{sectors} + 1 + tables + lists);
  file.resize(total, '\0');
  auto* p = reinterpret_cast<uchar*>(file.data());

  static const uchar kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memset(p, 0, kSector);
  std::memcpy(p, kSignature, 8);
  put16(p + 0x18, 0x003E);  // minor version
  put16(p + 0x1A, 0x0003);  // major version
  put16(p + 0x1C, 0xFFFE);  // little-endian
  put16(p + 0x1E, 9);       // 512-byte sectors
  put16(p + 0x20, 6);       // 64-byte short sectors
  put32(p + 0x2C, tables);
  put32(p + 0x30, directory);
  put32(p + 0x38, 4096);  // streams this long or longer use full sectors
  put32(p + 0x3C, kEndOfChain);
  put32(p + 0x44, lists ? firstList : kEndOfChain);
  put32(p + 0x48, lists);
  for (quint32 i = 0; i < kHeaderListed; ++i) put32(p + 0x4C + 4 * i, i < tables ? firstTable + i : kFree);

  uchar* dir = p + kSector * (1 + qsizetype{directory});
  directoryEntry(dir, "Root Entry", 5, 1, kClassId, kEndOfChain, 0);
  directoryEntry(dir + 128, "Workbook", 2, kFree, nullptr, 0, static_cast<quint32>(streamSize));

  uchar* table = p + kSector * (1 + qsizetype{firstTable});
  const quint64 entries = quint64{tables} * kPerTableSector;
  for (quint64 i = 0; i < entries; ++i) {
    quint32 v = kFree;
    if (i + 1 < sectors) {
      v = static_cast<quint32>(i + 1);
    } else if (i + 1 == sectors || i == directory) {
      v = kEndOfChain;
    } else if (i >= firstTable && i < firstList) {
      v = kTableSector;
    } else if (i >= firstList && i < firstList + lists) {
      v = kListSector;
    }
    put32(table + 4 * i, v);
  }
  for (quint32 l = 0; l < lists; ++l) {
    uchar* list = p + kSector * (1 + qsizetype{firstList} + l);
    for (quint32 k = 0; k < kPerListSector; ++k) {
      const quint32 t = kHeaderListed + l * kPerListSector + k;
      put32(list + 4 * k, t < tables ? firstTable + t : kFree);
    }
    put32(list + 4 * kPerListSector, l + 1 < lists ? firstList + l + 1 : kEndOfChain);
  }
}

QByteArray wrapWorkbookStream(QByteArray stream) {
  QByteArray file = containerStart(stream.size());
  file.append(stream);
  stream = QByteArray();
  finishContainer(file);
  return file;
}

QByteArray wrapWorkbookStreamWithGsf(QByteArray stream) {
  initGsf();
  Ref<GsfOutput> sink(gsf_output_memory_new());
  {
    if (stream.size() < 4096) stream.append(4096 - stream.size(), '\0');
    Ref<GsfOutfile> ole(gsf_outfile_msole_new(sink.p));
    if (!ole.p) throw KumipoError(QStringLiteral("ブックを書き出せません。"));
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.p), kClassId);
    Ref<GsfOutput> child(gsf_outfile_new_child(ole.p, "Workbook", FALSE));
    if (!child.p ||
        !gsf_output_write(child.p, static_cast<size_t>(stream.size()),
                          reinterpret_cast<const guint8*>(stream.constData())) ||
        !gsf_output_close(child.p) || !gsf_output_close(GSF_OUTPUT(ole.p))) {
      throw KumipoError(QStringLiteral("ブックを書き出せません。"));
    }
  }
  const gsf_off_t size = gsf_output_size(sink.p);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
  if (!data || size <= 0) throw KumipoError(QStringLiteral("ブックを書き出せません。"));
  return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace kumipo::xls
