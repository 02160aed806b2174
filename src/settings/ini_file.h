#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kumipo::settings {

// Profile-file semantics over the bytes of one settings file.
//
// - Sections ("[Name]") and keys ("Key=Value") match without regard to case.
//   Blanks around a key, around a value and around a section name are ignored
//   on reading. Lines starting with ";" are comments. A "[" line without "]"
//   is no section header; it stays in the file as an ordinary line.
// - Duplicates: the first matching section and, within it, the first matching
//   key are the ones read and written; later duplicates are left alone.
// - Writes happen in memory and reach the disk only through save(), which
//   replaces the whole file atomically: the file holds either all the writes
//   made since it was read or none of them.
// - A write replaces an existing key's line in place (the bytes before "="
//   are kept; a line whose value is unchanged stays byte for byte), adds a
//   missing key right after the last key line of its section (so before any
//   blank lines and comments that end the section) and a missing section at
//   the end of the file. Every other byte stays as it was. Lines written end
//   in CR LF.
// - Text is CP932. A file starting with a UTF-8 byte-order mark is read and
//   written as UTF-8 and keeps its mark. A byte that is not valid in the
//   file's encoding reads as the character U+F700 + byte and is written back as
//   that same byte, so such values round-trip unchanged; a character that the
//   encoding cannot hold is written as "?".
class IniFile {
 public:
  // Reads the file; raises KumipoError with a message naming the file and the
  // cause when it cannot be read (missing, a folder, no permission).
  explicit IniFile(const QString& path);

  // The value of key (trimmed), or nothing when the section or the key is missing.
  std::optional<QString> value(const QString& section, const QString& key) const;
  // A missing key or an empty value gives def; any other value is read by
  // kumipo::iniStrToInt (decimal, hex after 0x/0X/$, anything else 0).
  int intValue(const QString& section, const QString& key, int def) const;

  void setValue(const QString& section, const QString& key, const QString& value);
  void setIntValue(const QString& section, const QString& key, int value);

  // Replaces the file atomically with the current contents; raises KumipoError
  // on failure, and the file on disk is then untouched.
  void save();

  const QString& fileName() const { return path_; }

 private:
  struct Line {
    QByteArray content;  // the line without its line end
    QByteArray ending;   // "\r\n", "\n" or empty (last line without an end)
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed
  };

  void parse(const QByteArray& bytes);
  static void classify(Line& line, const QString& text);
  // The index of the first header line of section, or -1.
  qsizetype findSection(const QString& section) const;
  // One past the last line of the section whose header is at index header.
  qsizetype sectionEnd(qsizetype header) const;
  // The index of the first line of key in that section, or -1.
  qsizetype findKey(qsizetype header, const QString& key) const;
  const char* charset() const;
  // Gives a line that has no line end (the file's last line) a CR LF.
  void ensureEnding(qsizetype index);
  Line makeLine(const QString& text) const;
  void reclassify(Line& line) const;

  QString path_;
  bool utf8_ = false;
  QByteArray bom_;
  std::vector<Line> lines_;
};

}  // namespace kumipo::settings
