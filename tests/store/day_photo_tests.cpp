// The photo file change in its three steps, and the source-name rules.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/errors.h"
#include "store/day_photo.h"
#include "test_doubles.h"
#include "test_support.h"

namespace kumipo::store {
namespace {

using ::kumipo::testing::readFile;

// Hidden files are listed so that a leftover temporary or set-aside file is noticed, and the order
// is fixed so that two listings can be compared.
QStringList folderEntries(const QString& dir) {
  return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Each of the four cases is run with each of the three ends, in a folder of its own. Only finish
// makes a change permanent; a change destroyed without it undoes what apply did, and one never
// applied must leave no trace either.
TEST(DayPhotoChangeTest, FinishedKeepsTheChangeAndAnythingElsePutsTheFolderBack) {
  enum class Kind { Write, Remove };
  enum class End { Finished, DroppedAfterApply, DroppedBeforeApply };
  struct Case {
    const char* what;
    Kind kind;
    bool existed;
  };
  const Case cases[] = {
      {"write over a photo", Kind::Write, true},
      {"write a first photo", Kind::Write, false},
      {"remove a photo", Kind::Remove, true},
      {"remove where there is none", Kind::Remove, false},
  };
  const QByteArray oldBytes("old photo"), newBytes("new photo");
  for (const Case& c : cases) {
    for (End end : {End::Finished, End::DroppedAfterApply, End::DroppedBeforeApply}) {
      SCOPED_TRACE(std::string(c.what) + ", end " + std::to_string(static_cast<int>(end)));
      QTemporaryDir dir;
      const QString target = dir.path() + QStringLiteral("/20100128.bmp");
      if (c.existed) {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(oldBytes);
      }
      // Taken before the change is created, because preparing it must not leave files behind
      // either.
      const QStringList before = folderEntries(dir.path());
      {
        // The change lives only in this block, so its destructor has run before the folder is
        // checked. Moving the checks inside would miss the undoing.
        auto change = c.kind == Kind::Write ? DayPhotoChange::write(target, newBytes) : DayPhotoChange::remove(target);
        EXPECT_EQ(readFile(target), c.existed ? oldBytes : QByteArray()) << "nothing moves before apply";
        if (end != End::DroppedBeforeApply) change->apply();
        if (end == End::Finished) change->finish();
      }
      if (end == End::Finished) {
        // Removing a photo that does not exist is no error: it finishes normally and there is
        // still no file.
        EXPECT_EQ(QFile::exists(target), c.kind == Kind::Write);
        if (c.kind == Kind::Write) {
          EXPECT_EQ(readFile(target), newBytes);
        }
        // The whole listing is compared, not just the target, so the old photo set aside during
        // the change must be gone too.
        EXPECT_EQ(folderEntries(dir.path()),
                  c.kind == Kind::Write ? QStringList{QStringLiteral("20100128.bmp")} : QStringList{});
      } else {
        EXPECT_EQ(folderEntries(dir.path()), before);
        EXPECT_EQ(readFile(target), c.existed ? oldBytes : QByteArray());
      }
    }
  }
}

TEST(DayPhotoChangeTest, APreviousPhotoThatCannotBePutBackIsToldWithBothNamesAndNothingIsShown) {
  platform::ScriptedDialogs dialogs;
  QTemporaryDir dir;
  const QString target = dir.path() + QStringLiteral("/20100128.bmp");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old photo");
  }
  QString aside;
  QString problem;
  {
    auto change = DayPhotoChange::write(target, "new photo");
    change->apply();
    // After apply the folder holds the new photo and the old one under another name. That name is
    // known only from the listing, hence the search below for whatever is not the target.
    const QStringList kept = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(kept.size(), 2) << kept.join(u' ').toStdString();
    for (const QString& name : kept)
      if (name != QStringLiteral("20100128.bmp")) aside = dir.path() + u'/' + name;
    // Something takes the photo's place that the old photo cannot replace.
    ASSERT_TRUE(QFile::remove(target));
    // A file cannot be renamed over a directory, and one with something in it cannot simply be
    // removed to make room, so putting the old photo back must fail.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    // Called directly because the destructor has no way to return the text. The block then ends,
    // so the checks below also cover the destruction after a failed rollback.
    problem = change->rollBack();
  }
  EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(aside))) << problem.toStdString();
  EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(target))) << problem.toStdString();
  EXPECT_TRUE(dialogs.errors().isEmpty() && dialogs.messages().isEmpty()) << "the store shows no dialog";
  // The set-aside file is now the only copy of the old photo, so neither the failed rollback nor
  // the destructor may delete it.
  EXPECT_EQ(readFile(aside), QByteArray("old photo")) << "the previous photo stays where the text says";
}

TEST(DayPhotoChangeTest, AMissingPictureFolderIsCreatedAndAnUnwritableOneRaises) {
  QTemporaryDir dir;
  const QString target = dir.path() + QStringLiteral("/Picture/20100128.bmp");
  // Picture does not exist yet, so the folder has to be created on the way to the target.
  auto change = DayPhotoChange::write(target, "x");
  change->apply();
  change->finish();
  EXPECT_EQ(readFile(target), QByteArray("x"));

  QFile blocker(dir.path() + QStringLiteral("/Blocked"));
  // A plain file stands where the folder would have to be, which makes creating it fail whatever
  // rights the user has. The error comes from write itself, before any apply.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_THROW(DayPhotoChange::write(dir.path() + QStringLiteral("/Blocked/20100128.bmp"), "x"), KumipoError);
}

TEST(PhotoSourceTest, TheExtensionOfTheFileNameDecides) {
  struct Case {
    const char* source;
    const char* extension;
    PhotoSource kind;
  };
  // The extension is returned in capitals with its dot, and only the last part of the path counts:
  // b.c/anim.Gif gives .GIF, while the dot in the folder name of /a.jpg/noextension gives nothing.
  // PNG and WMF have an extension but are still Unknown.
  const Case cases[] = {
      {"/home/u/photo.jpg", ".JPG", PhotoSource::Shown},
      {"/home/u/Photo.JPEG", ".JPEG", PhotoSource::Shown},
      {"20100128.bmp", ".BMP", PhotoSource::Shown},
      {"/a/b.c/anim.Gif", ".GIF", PhotoSource::Shown},
      {"/a/icon.ico", ".ICO", PhotoSource::Icon},
      {"/a/drawing.wmf", ".WMF", PhotoSource::Unknown},
      {"/a/picture.png", ".PNG", PhotoSource::Unknown},
      {"/a.jpg/noextension", "", PhotoSource::Unknown},
      {"", "", PhotoSource::Unknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(sourceExtension(QString::fromLatin1(c.source)), QString::fromLatin1(c.extension));
    EXPECT_EQ(photoSourceKind(QString::fromLatin1(c.source)), c.kind);
  }
}

}  // namespace
}  // namespace kumipo::store
