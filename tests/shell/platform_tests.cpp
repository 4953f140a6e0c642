// The platform layer's pure parts: document codec, settings file, menu merging, file
// dialog settings, the error box text, the end of the desktop session, the progress
// dialog, the editor's primary selection and copies.
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSessionManager>
#include <QVBoxLayout>
#include <QtTest>
#include <random>
#include <string>

#include "ShellFixture.h"
#include "SuiteMain.h"
#include "other_user.h"
#include "platform/DocumentCodec.h"
#include "platform/FileFilter.h"
#include "platform/MenuMerge.h"
#include "platform/NoticeBar.h"
#include "platform/PlainEditor.h"
#include "platform/PrimarySelection.h"
#include "platform/ProgressWatch.h"
#include "platform/QtDialogs.h"
#include "platform/SessionEnd.h"
#include "platform/SettingsFile.h"

using namespace tally;
using namespace tally::platform;
using tally::test::ReadBytes;
using tally::test::WriteBytes;

namespace {
// Copies the string with its full length, so NUL bytes are kept for byte-exact comparisons.
QByteArray Raw(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
// A character at a time: UTF-8 by Qt's encoder of each code point (a lone surrogate as
// U+FFFD), Windows-1252 by the byte that decodes to it, or '?'.
QByteArray EncodedOneByOne(const QString& text, TextEncoding encoding) {
  QByteArray out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // A high surrogate followed by a low one is a single code point occupying two UTF-16 slots.
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    // Both '\n' and U+2029 are written as CR LF, matching the breaks the encoder under test is
    // expected to produce.
    if (c == u'\n' || c == 0x2029) {
      out += "\r\n";
    } else if (encoding == TextEncoding::Utf8) {
      // A surrogate pair becomes its combined code point, and a surrogate that cannot pair is
      // encoded as U+FFFD.
      const char32_t u = pair ? QChar::surrogateToUcs4(c, text[i + 1].unicode())
                              : QChar::isSurrogate(c) ? char32_t{0xFFFD} : char32_t{c};
      out += QString::fromUcs4(&u, 1).toUtf8();
    } else {
      // Windows-1252: every byte value is tried, and a byte whose decoding equals c replaces '?'.
      // A pair never matches, so it stays a single '?'.
      char b = '?';
      for (int v = 0; v < 256 && !pair; ++v)
        if (Windows1252ToUnicode(static_cast<unsigned char>(v)) == c) b = static_cast<char>(v);
      out += b;
    }
    // Skips the low half of a pair that was already encoded.
    if (pair) ++i;
  }
  return out;
}

// Builds the 256 byte values from 0 to 255 in order.
std::string AllBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}
}  // namespace

class DocumentCodecTest : public QObject {
  Q_OBJECT
 private slots:
  // The rows show how decoding behaves. CR, LF and CR LF each make one break, while LF followed by
  // CR makes two. A byte-order mark is kept as U+FEFF. Any invalid UTF-8, including an overlong
  // form, an encoded surrogate, U+2029 and U+FDD0, makes the whole file Windows-1252, while U+2028
  // keeps it UTF-8.
  void decodes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QByteArray() << true << QString();
    QTest::newRow("LF CR CRLF LFCR") << QByteArray("a\nb\rc\r\nd\n\re") << true
                                     << QStringLiteral("a\nb\nc\nd\n\ne");
    QTest::newRow("valid UTF-8") << QByteArray("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe2\x82\xac")
                                 << true << QStringLiteral(u"שלום €");
    QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfx") << true
                                          << QStringLiteral(u"\uFEFFx");
    QTest::newRow("NUL in UTF-8") << QByteArray("a\0b", 3) << true
                                  << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("invalid UTF-8 is 1252") << QByteArray("caf\xe9 \x80\x81") << false
                                           << QStringLiteral(u"café €\u0081");
    QTest::newRow("overlong is 1252") << QByteArray("\xc0\xaf") << false << QStringLiteral(u"À¯");
    QTest::newRow("encoded surrogate is 1252") << QByteArray("\xed\xa0\x80") << false
                                               << QStringLiteral(u"í\u00a0€");
    QTest::newRow("U+2029 is 1252") << QByteArray("a\xe2\x80\xa9") << false
                                    << QStringLiteral(u"aâ€©");
    QTest::newRow("U+FDD0 is 1252") << QByteArray("\xef\xb7\x90") << false
                                    << QStringLiteral(u"ï·\u0090");
    QTest::newRow("U+2028 stays UTF-8") << QByteArray("a\xe2\x80\xa8") << true
                                        << QStringLiteral(u"a\u2028");
  }
  // Both the chosen encoding and the decoded text must match the row.
  void decodes() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(QString, text);
    const DecodedDocument doc = DecodeDocument(bytes.toStdString());
    QCOMPARE(doc.encoding == TextEncoding::Utf8, utf8);
    QCOMPARE(doc.text, text);
  }

  void roundTrips_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("written");
    // All 256 bytes are not valid UTF-8, so they are decoded as Windows-1252 and written back
    // unchanged, except that the lone CR and the lone LF each become CR LF. The CR at index 13 is
    // replaced first, so index 10 still points at the LF; replacing the LF first would shift the
    // CR to index 14.
    QTest::newRow("every byte, not UTF-8") << Raw(AllBytes()) << Raw([] {
      std::string s = AllBytes();
      s.replace(13, 1, "\r\n");  // lone CR
      s.replace(10, 1, "\r\n");  // lone LF
      return s;
    }());
    QTest::newRow("bytes 128-255 as UTF-8") << QByteArray("\xc2\x80\xc3\xbf\xf0\x9f\x98\x80")
                                            << QByteArray("\xc2\x80\xc3\xbf\xf0\x9f\x98\x80");
    QTest::newRow("NUL and high bytes, 1252") << QByteArray("\0\xff\0\x81\r\n", 6)
                                              << QByteArray("\0\xff\0\x81\r\n", 6);
    QTest::newRow("lone LF and CR become CR LF") << QByteArray("a\nb\rc") << QByteArray("a\r\nb\r\nc");
    QTest::newRow("final break kept") << QByteArray("a\n") << QByteArray("a\r\n");
    QTest::newRow("BOM kept") << QByteArray("\xef\xbb\xbfx\r\n") << QByteArray("\xef\xbb\xbfx\r\n");
    QTest::newRow("U+2029 bytes kept") << QByteArray("\xe2\x80\xa9") << QByteArray("\xe2\x80\xa9");
    // The last two-byte, the first three-byte and the first four-byte characters.
    QTest::newRow("UTF-8 length bounds") << QByteArray("\xdf\xbf\xe0\xa0\x80\xf0\x90\x80\x80")
                                         << QByteArray("\xdf\xbf\xe0\xa0\x80\xf0\x90\x80\x80");
  }
  // The decoded '\n' is turned into U+2029, as the editor holds it, so the encoder is tested on
  // the text it really receives. The breaks then come out as CR LF.
  void roundTrips() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, written);
    // The editor holds paragraph breaks as U+2029; encode what it would hold.
    DecodedDocument doc = DecodeDocument(std::string(bytes.constData(), bytes.size()));
    QString held = doc.text;
    held.replace(QLatin1Char('\n'), QChar(0x2029));
    QCOMPARE(Raw(EncodeDocument(held, doc.encoding)), written);
  }

  // Plain ASCII is copied several characters at a time: runs of it mixed with breaks, NUL,
  // other characters and surrogates, at every offset, encode as one character at a time,
  // and so does each line (between U+2029) of the lines encoded in one pass.
  void encodesAsOneCharacterAtATime() {
    const QStringList pieces = {QStringLiteral("abcdefgh"), QStringLiteral("x"),
                                QStringLiteral("0123456789ABCDEF!"), QStringLiteral("\n"),
                                QString(QChar(0x2029)), QString(QChar(0)), QStringLiteral(u"é"),
                                QStringLiteral(u"Ω"), QStringLiteral(u"€"), QStringLiteral(u"😀"),
                                QString(QChar(0xD800)), QString(QChar(0xDC00)),
                                QStringLiteral(u"\u0081"), QStringLiteral("\x7f")};
    // A fixed seed makes every run build the same 3000 texts, so a failing text can be reproduced.
    std::mt19937 random(11);
    // One buffer for every round, as the document's values use it.
    std::string lines;
    std::vector<std::size_t> ends;
    for (int round = 0; round < 3000; ++round) {
      QString text;
      // Between 0 and 11 pieces, so the empty text is covered too.
      const auto count = random() % 12;
      for (unsigned i = 0; i < count; ++i)
        text += pieces[static_cast<qsizetype>(random() % static_cast<unsigned>(pieces.size()))];
      for (TextEncoding encoding : {TextEncoding::Utf8, TextEncoding::Windows1252}) {
        QCOMPARE(Raw(EncodeDocument(text, encoding)), EncodedOneByOne(text, encoding));
        // EncodeLinesInto puts each line's bytes back to back in lines and records each line's end
        // offset in ends. Each line is the slice from the previous end to its own. An empty text
        // still yields one empty line, because split returns one part.
        EncodeLinesInto(text, encoding, lines, ends);
        const QStringList parts = text.split(QChar(0x2029));
        QCOMPARE(ends.size(), static_cast<std::size_t>(parts.size()));
        std::size_t from = 0;
        for (qsizetype i = 0; i < parts.size(); ++i) {
          const std::size_t to = ends[static_cast<std::size_t>(i)];
          QCOMPARE(Raw(lines.substr(from, to - from)), EncodedOneByOne(parts[i], encoding));
          from = to;
        }
      }
    }
  }

  // Representable gives back the text as it would be read after writing. Under Windows-1252, Ω and
  // the surrogate pair each become a single '?', and the rest, including NUL, U+0081 and the
  // break, stays. Under UTF-8 nothing changes.
  void representableMatchesWhatIsWritten() {
    const QString text = QStringLiteral(u"aΩ😀\nb€\u0081") + QChar(0);
    QCOMPARE(Representable(text, TextEncoding::Windows1252), QStringLiteral(u"a??\nb€\u0081") + QChar(0));
    QCOMPARE(Representable(text, TextEncoding::Utf8), text);
  }

  // Characters outside Windows-1252 are written as one '?' each, a surrogate pair counting as one
  // character. UTF-8 encodes all of them.
  void windows1252CannotHoldEverything() {
    QCOMPARE(Raw(EncodeDocument(QStringLiteral(u"aΩ😀b€"), TextEncoding::Windows1252)),
             QByteArray("a??b\x80"));
    QCOMPARE(Raw(EncodeDocument(QStringLiteral(u"aΩ😀b€"), TextEncoding::Utf8)),
             QByteArray("a\xce\xa9\xf0\x9f\x98\x80" "b\xe2\x82\xac"));
  }
};

class SettingsFileTest : public QObject {
  Q_OBJECT
 private slots:
  // The settings path replaces whatever follows the last dot of the file name with "INI", or
  // appends ".INI" when the name has no dot. A dot in a folder name does not count.
  void path_data() {
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("ini");
    QTest::newRow("no extension") << "/opt/tm/tallymaker" << "/opt/tm/tallymaker.INI";
    QTest::newRow("dot in folder") << "/opt/a.b/run" << "/opt/a.b/run.INI";
    QTest::newRow("extension replaced") << "/opt/tm/run.bin" << "/opt/tm/run.INI";
    QTest::newRow("last dot counts") << "/opt/tm/run.x.bin" << "/opt/tm/run.x.INI";
  }
  void path() {
    QFETCH(QString, exe);
    QFETCH(QString, ini);
    QCOMPARE(SettingsFilePath(exe), ini);
  }

  // Beside the executable when its folder can be written and it is no installed copy,
  // else in the user's configuration folder under the same name.
  void location_data() {
    QTest::addColumn<QString>("exe");        // relative to a temporary folder
    QTest::addColumn<QByteArray>("xdg");     // "<unset>": no XDG_CONFIG_HOME
    QTest::addColumn<QString>("settings");   // "~" is the temporary HOME, "@" the folder
    QTest::newRow("writable folder") << "rw/run.bin" << QByteArray("/cfg") << "@/rw/run.INI";
    // An unwritable folder sends the file to XDG_CONFIG_HOME/tallymaker, keeping the executable's
    // own base name, as in "run.INI".
    QTest::newRow("read-only folder") << "ro/run.bin" << QByteArray("/cfg") << "/cfg/tallymaker/run.INI";
    // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME/.config.
    QTest::newRow("no XDG_CONFIG_HOME") << "ro/tallymaker" << QByteArray("<unset>")
                                        << "~/.config/tallymaker/tallymaker.INI";
    QTest::newRow("empty XDG_CONFIG_HOME") << "ro/tallymaker" << QByteArray("")
                                           << "~/.config/tallymaker/tallymaker.INI";
    QTest::newRow("relative XDG_CONFIG_HOME is ignored")
        << "ro/tallymaker" << QByteArray("cfg") << "~/.config/tallymaker/tallymaker.INI";
    // A folder that does not exist counts as unwritable. The trailing slash in "/cfg/" does not
    // lead to a doubled separator.
    QTest::newRow("missing folder") << "gone/tallymaker" << QByteArray("/cfg/")
                                    << "/cfg/tallymaker/tallymaker.INI";
    // Installed: bin/ with share/tallymaker beside it. Even a user who may write there
    // (root, in /usr/bin) keeps settings of their own.
    QTest::newRow("installed, folder writable")
        << "usr/bin/tallymaker" << QByteArray("/cfg") << "/cfg/tallymaker/tallymaker.INI";
    // A folder named bin without share/tallymaker beside it is not treated as an installed copy,
    // so the file stays beside the executable.
    QTest::newRow("bin without share/tallymaker")
        << "plain/bin/tallymaker" << QByteArray("/cfg") << "@/plain/bin/tallymaker.INI";
    // share/tallymaker next to a folder that is not named bin does not make the executable an
    // installed copy either.
    QTest::newRow("build folder beside share/tallymaker")
        << "build/shell/tallymaker" << QByteArray("/cfg") << "@/build/shell/tallymaker.INI";
  }
  // HOME and XDG_CONFIG_HOME are changed only for the single call and restored before any
  // QCOMPARE, because a failed check returns at once and would otherwise leave them changed. The
  // "ro" folder is made writable again so that QTemporaryDir can remove it.
  void location() {
    QFETCH(QString, exe);
    QFETCH(QByteArray, xdg);
    QFETCH(QString, settings);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("rw"));
    QDir(dir.path()).mkdir(QStringLiteral("ro"));
    for (const char* folder :
         {"usr/bin", "usr/share/tallymaker", "plain/bin", "build/shell", "build/share/tallymaker"})
      QDir(dir.path()).mkpath(QLatin1String(folder));
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray oldHome = qgetenv("HOME"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    if (xdg == "<unset>") qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", xdg);
    const QString found = SettingsFileFor(dir.filePath(exe));
    qputenv("HOME", oldHome);
    // qgetenv gives a null array for an unset variable, which is told apart from one set to an
    // empty value.
    if (oldXdg.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldXdg);
    QFile::setPermissions(dir.filePath(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    settings.replace(QLatin1Char('~'), dir.filePath(QStringLiteral("home")));
    settings.replace(QLatin1Char('@'), dir.path());
    QCOMPARE(found, settings);
  }

  // Section and key names match regardless of case and surrounding blanks, and the value is
  // trimmed. Double quotes are removed while the blanks inside them are kept. The first of two
  // equal keys wins, only the first '=' splits the line, and a missing key gives the default.
  void reads_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("empty file") << QByteArray() << QByteArray("<default>");
    QTest::newRow("plain") << QByteArray("[Font]\r\nName=Courier New\r\n") << QByteArray("Courier New");
    QTest::newRow("present but empty") << QByteArray("[Font]\nName=\n") << QByteArray("");
    QTest::newRow("case and spaces") << QByteArray("[ font ]\n  NAME  =  Times  \n")
                                     << QByteArray("Times");
    QTest::newRow("quoted") << QByteArray("[Font]\nName=\" Mono \"\n") << QByteArray(" Mono ");
    QTest::newRow("other section") << QByteArray("[Other]\nName=x\n[Font]\nSize=3\n")
                                   << QByteArray("<default>");
    QTest::newRow("first of two") << QByteArray("[Font]\nName=a\nName=b\n") << QByteArray("a");
    QTest::newRow("equals in value") << QByteArray("[Font]\nName=a=b") << QByteArray("a=b");
  }
  void reads() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, value);
    QCOMPARE(Raw(ProfileValue(file.toStdString(), "Font", "Name", "<default>")), value);
  }

  // Replacing a value keeps every other line, the comment and the LF breaks, and rewrites the key
  // as "Name". A new key goes after the section's last key, before the blank line. A file without
  // breaks gets CR LF, while a file with LF breaks gets a new section with LF.
  void writes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new file") << QByteArray() << QByteArray("[Font]\r\nName=Arial\r\n");
    QTest::newRow("replaces value only")
        << QByteArray("; mine\n[Font]\nSize=9\nname = Old\n\n[X]\nName=keep\n")
        << QByteArray("; mine\n[Font]\nSize=9\nName=Arial\n\n[X]\nName=keep\n");
    QTest::newRow("adds key at end of section")
        << QByteArray("[Font]\r\nSize=9\r\n\r\n[X]\r\n") << QByteArray("[Font]\r\nSize=9\r\nName=Arial\r\n\r\n[X]\r\n");
    QTest::newRow("adds key at end of file") << QByteArray("[Font]") << QByteArray("[Font]\r\nName=Arial\r\n");
    QTest::newRow("adds section") << QByteArray("[X]\na=1") << QByteArray("[X]\na=1\n[Font]\nName=Arial\n");
  }
  void writes() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QCOMPARE(Raw(WithProfileValue(before.toStdString(), "Font", "Name", "Arial")), after);
  }

  // Values that the reader would trim or unquote are written in quotes and read back.
  void writtenValuesReadBack_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QByteArray("Courier New") << QByteArray("Name=Courier New");
    QTest::newRow("blanks at the ends") << QByteArray(" Mono\t") << QByteArray("Name=\" Mono\t\"");
    QTest::newRow("in quotes") << QByteArray("\"Sans\"") << QByteArray("Name=\"\"Sans\"\"");
    QTest::newRow("in apostrophes") << QByteArray("'x'") << QByteArray("Name=\"'x'\"");
    QTest::newRow("one quote") << QByteArray("a\"") << QByteArray("Name=a\"");
    QTest::newRow("empty") << QByteArray() << QByteArray("Name=");
  }
  void writtenValuesReadBack() {
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, line);
    const std::string file = WithProfileValue("[Font]\n", "Font", "Name", value.toStdString());
    QCOMPARE(Raw(file), QByteArray("[Font]\n") + line + "\n");
    QCOMPARE(Raw(ProfileValue(file, "Font", "Name", "<default>")), value);
  }

  // A line break in a value would add lines of its own: the write fails, the file stays.
  void valueWithLineBreakIsNotWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.INI"));
    WriteBytes(path, "[Font]\r\nName=Old\r\n");
    // The expected message has no full stop; that is added only by ErrorBoxText.
    try {
      WriteProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"),
                         QStringLiteral("A\r\n[Other]\r\nKey=1"));
      QFAIL("no failure");
    } catch (const std::exception& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + path);
    }
    QCOMPARE(Raw(ReadBytes(path)), QByteArray("[Font]\r\nName=Old\r\n"));
  }

  // A write into a read-only folder must throw and must leave no file behind. The permissions are
  // restored afterwards so the temporary folder can be removed.
  void writeFailsInReadOnlyFolder() {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QDir().mkdir(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString path = folder + QStringLiteral("/t.INI");
    try {
      WriteProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"), QStringLiteral("A"));
      QFAIL("no failure");
    } catch (const std::exception& e) {
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Unable to write to ") + path);
    }
    QVERIFY(!QFile::exists(path));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
  }

  // A FIFO in the settings file's place is no settings file: reading it would wait for a
  // writer that never comes.
  void aFifoIsNoSettingsFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.INI"));
    // Creates a named pipe under the settings file's name, which must succeed.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    ::alarm(20);  // waiting fails the test instead of hanging it
    // Reading must not open the FIFO. It returns the default as if no file existed.
    QCOMPARE(ReadProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"),
                               QStringLiteral("Arial")),
             QStringLiteral("Arial"));
    QVERIFY_THROWS_EXCEPTION(
        std::exception, WriteProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"),
                                           QStringLiteral("A")));
    ::alarm(0);
    // The write must fail without replacing the FIFO by a regular file.
    QVERIFY(QFileInfo(path).isFile() == false);
  }

  // The folder beside the executable may be shared: what another user plants under the
  // settings file's name is neither read nor written through, nor made to create a file
  // elsewhere; the user's own link is the settings file; another user's file is replaced
  // by one of the user's own.
  void plantedEntriesAreNotFollowed_data() {
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("read");     // what reading gives
    QTest::addColumn<bool>("written");
    QTest::newRow("another user's link") << "another user's link" << "Arial" << false;
    QTest::newRow("another user's dangling link")
        << "another user's dangling link" << "Arial" << false;
    QTest::newRow("own link") << "own link" << "Victim" << true;
    QTest::newRow("another user's file") << "another user's file" << "Victim" << true;
  }
  // private.INI in a separate folder stands in for a file the user owns. The planted entry is made
  // in the shared folder, and entries of another user are passed to other.Give. Both a link to the
  // target and a dangling link to new.INI are covered.
  void plantedEntriesAreNotFollowed() {
    QFETCH(QString, planted);
    QFETCH(QString, read);
    QFETCH(bool, written);
    QTemporaryDir shared, victim;
    const QString target = victim.filePath(QStringLiteral("private.INI"));
    const QString missing = victim.filePath(QStringLiteral("new.INI"));
    const std::string victimBytes = "[Font]\r\nName=Victim\r\n";
    WriteBytes(target, victimBytes);
    const QString path = shared.filePath(QStringLiteral("run.INI"));
    const std::string local = QFile::encodeName(path).toStdString();
    tally::testing::OtherUser other;
    if (planted.contains(QLatin1String("link")))
      QVERIFY(QFile::link(planted.contains(QLatin1String("dangling")) ? missing : target, path));
    if (planted.contains(QLatin1String("file"))) WriteBytes(path, victimBytes);
    if (planted.contains(QLatin1String("another user"))) QVERIFY(other.Give(local));

    // Another user's link, dangling or not, reads as the default and cannot be written. The user's
    // own link and another user's file both read "Victim".
    QCOMPARE(ReadProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"),
                               QStringLiteral("Arial")),
             read);
    QString failure;
    try {
      WriteProfileString(path, QStringLiteral("View"), QStringLiteral("LineValues"),
                         QStringLiteral("1"));
    } catch (const std::exception& e) {
      failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, written ? QString() : QStringLiteral("Unable to write to ") + path);
    // No write path may create the dangling link's target.
    QVERIFY(!QFileInfo::exists(missing));
    const std::string after = victimBytes + "[View]\r\nLineValues=1\r\n";
    // The user's own link is written through: the target gets the new [View] section, and the path
    // remains a symbolic link.
    if (planted == QLatin1String("own link")) {
      QCOMPARE(Raw(ReadBytes(target)), Raw(after));
      QVERIFY(QFileInfo(path).isSymLink());
      return;
    }
    QCOMPARE(Raw(ReadBytes(target)), Raw(victimBytes));
    // Another user's file is replaced by one owned by the effective user, holding the old bytes
    // plus the new section, while the private file stays unchanged.
    if (written) {
      QCOMPARE(Raw(ReadBytes(path)), Raw(after));
      struct stat st;
      QCOMPARE(::lstat(local.c_str(), &st), 0);
      QCOMPARE(st.st_uid, ::geteuid());
    }
  }

  // A non-ASCII value is written as UTF-8 in a new section appended with CR LF after the existing
  // one, and it reads back as the same text.
  void writeKeepsOtherKeysOnDisk() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.INI"));
    WriteBytes(path, "[Window]\r\nTop=3\r\n");
    WriteProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"), QStringLiteral(u"Ünï"));
    QCOMPARE(Raw(ReadBytes(path)),
             QByteArray("[Window]\r\nTop=3\r\n[Font]\r\nName=\xc3\x9cn\xc3\xaf\r\n"));
    QCOMPARE(ReadProfileString(path, QStringLiteral("Font"), QStringLiteral("Name"), QString()),
             QStringLiteral(u"Ünï"));
  }
};

class SessionEndTest : public QObject {
  Q_OBJECT
 private slots:
  // The session manager's request reaches the handler; a failure in it ends in the
  // error box, never in Qt's event loop.
  void saveRequestReachesTheHandler() {
    // Skips the test when the platform creates no QSessionManager.
    auto* manager = qApp->findChild<QSessionManager*>();
    if (!manager) QSKIP("this platform has no session manager");
    tally::test::ShellFixture f;
    QObject context;
    int calls = 0;
    bool interaction = true;
    // The handler throws. The message must reach the error box with a full stop added, and must
    // not escape into Qt's event loop.
    OnSaveRequest(&context, [&](SaveRequest& request) {
      ++calls;
      interaction = request.AllowsInteraction();
      throw std::runtime_error("Cannot create file a.txt");
    });
    // Emits the application's own signal, as the session manager would, so the handler is called
    // exactly once.
    emit qApp->commitDataRequest(*manager);
    QCOMPARE(calls, 1);
    QVERIFY(!interaction);  // the offscreen platform's manager grants none
    QCOMPARE(f.Errors(), QStringList{"Cannot create file a.txt."});
  }

  // The agreement holds after Agree and survives an UpdateRequest, which is not user activity. A
  // key press or a mouse click revokes it.
  void agreementHoldsUntilTheUserDoesSomething() {
    QWidget widget;
    SessionAgreement agreement;
    QVERIFY(!agreement.Holds());
    agreement.Agree();
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&widget, &update);
    QVERIFY(agreement.Holds());
    QTest::keyClick(&widget, Qt::Key_A);
    QVERIFY(!agreement.Holds());
    agreement.Agree();
    QTest::mouseClick(&widget, Qt::LeftButton);
    QVERIFY(!agreement.Holds());
  }
};

class MenuMergeTest : public QObject {
  Q_OBJECT
 private:
  using From = MergedEntry::From;
  // Writes each entry as F or C followed by its index within that bar, for example "C0 F1".
  static QString Show(const std::vector<MergedEntry>& merged) {
    QStringList out;
    for (const auto& e : merged)
      out << QStringLiteral("%1%2").arg(e.from == From::Frame ? 'F' : 'C').arg(e.index);
    return out.join(QLatin1Char(' '));
  }
 private slots:
  // Menus merge by group number. A child group replaces every frame entry of the same group, and
  // the result ascends by group. For frame {9,0} and child {5,1}, group 0 gives F1, group 1 gives
  // C1, group 5 gives C0 and group 9 gives F0. Child {9} drops both frame entries of group 9.
  void merges_data() {
    QTest::addColumn<std::vector<int>>("frame");
    QTest::addColumn<std::vector<int>>("child");
    QTest::addColumn<QString>("bar");
    QTest::newRow("no child") << std::vector<int>{0, 9, 9} << std::vector<int>{} << "F0 F1 F2";
    QTest::newRow("document window") << std::vector<int>{0, 9, 9} << std::vector<int>{0, 1, 1, 1, 1}
                                     << "C0 C1 C2 C3 C4 F1 F2";
    QTest::newRow("child replaces a later group") << std::vector<int>{0, 9, 9}
                                                  << std::vector<int>{9} << "F0 C0";
    QTest::newRow("groups ascend whatever the order") << std::vector<int>{9, 0}
                                                      << std::vector<int>{5, 1} << "F1 C1 C0 F0";
    QTest::newRow("shared group shows the child's only")
        << std::vector<int>{2, 2, 2} << std::vector<int>{2} << "C0";
  }
  void merges() {
    QFETCH(std::vector<int>, frame);
    QFETCH(std::vector<int>, child);
    QFETCH(QString, bar);
    QCOMPARE(Show(MergeMenuBars(frame, child)), bar);
  }
};

class FileDialogSettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // The '|' string alternates description and pattern. Comma-separated patterns become
  // space-separated inside the parentheses, and any parenthesized list in the description is
  // replaced or added. "*.*" becomes "*".
  void filters() {
    QCOMPARE(QtNameFilters(QStringLiteral(
                 "Text files (*.txt)|*.txt|Internet documents (*.htm,*.html)|*.htm,*.html|All files|*.*")),
             QStringList({"Text files (*.txt)", "Internet documents (*.htm *.html)", "All files (*)"}));
    QCOMPARE(QtNameFilters(QStringLiteral(
                 "Plain text files (*.txt)|*.txt|Internet documents|*.htm,*.html|All files|*.*")),
             QStringList({"Plain text files (*.txt)", "Internet documents (*.htm *.html)", "All files (*)"}));
  }
  // A default suffix loses a leading "*.", a bare suffix is kept, and "*.*" gives none.
  void suffixes() {
    QCOMPARE(DefaultSuffix(QStringLiteral("*.txt")), QStringLiteral("txt"));
    QCOMPARE(DefaultSuffix(QStringLiteral("txt")), QStringLiteral("txt"));
    QCOMPARE(DefaultSuffix(QStringLiteral("*.*")), QString());
  }
  // The default suffix is added only when the name without it does not exist and the name with it
  // does. "a" becomes a.txt, while the existing "b" and the nonexistent "c" stay as given.
  void openAddsSuffixOnlyWhenThatFileExists() {
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("a.txt")), "x");
    WriteBytes(dir.filePath(QStringLiteral("b")), "x");
    const QString txt = QStringLiteral("txt");
    QCOMPARE(WithDefaultSuffixIfMissing(dir.filePath("a"), txt), dir.filePath("a.txt"));
    QCOMPARE(WithDefaultSuffixIfMissing(dir.filePath("b"), txt), dir.filePath("b"));
    QCOMPARE(WithDefaultSuffixIfMissing(dir.filePath("c"), txt), dir.filePath("c"));
  }
  // A name counts as a read-only target when the file itself is read-only or its folder is
  // write-protected. This holds for a new name too. A writable existing file in a writable folder
  // does not count. The folder is made writable again so it can be removed.
  void readOnlyTargets() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    WriteBytes(file, "x");
    QVERIFY(!IsReadOnlyTarget(file));
    QVERIFY(!IsReadOnlyTarget(dir.filePath(QStringLiteral("new"))));
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    QVERIFY(IsReadOnlyTarget(file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QVERIFY(IsReadOnlyTarget(dir.filePath(QStringLiteral("new"))));
    // A writable file in a write-protected folder: the writer could not replace it.
    QVERIFY(IsReadOnlyTarget(file));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
  }
};

class ErrorBoxTest : public QObject {
  Q_OBJECT
 private slots:
  // A full stop is added after a letter, a digit or a question mark. A message ending in a full
  // stop or a closing parenthesis is left as it is, and so is an empty one.
  void fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Cannot open file x" << "Cannot open file x.";
    QTest::newRow("digit") << "Value 7" << "Value 7.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("parenthesis") << "Oops (twice)" << "Oops (twice)";
    QTest::newRow("question mark") << "Why?" << "Why?.";
    QTest::newRow("empty") << "" << "";
  }
  void fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
  }

  // Guard returns false when an exception escapes and shows exactly one error, captioned with the
  // Application title and ending with a full stop. A body that throws nothing returns true and
  // adds no error.
  void guardShowsWhatEscapes() {
    tally::test::ShellFixture f;
    QVERIFY(!Application().Guard([] { throw std::runtime_error("Cannot create file a.txt"); }));
    QVERIFY(Application().Guard([] {}));
    const auto errors = f.dialogs.AskedOf(tally::test::ScriptedDialogs::Kind::Error);
    QCOMPARE(static_cast<int>(errors.size()), 1);
    QCOMPARE(errors[0].caption, QStringLiteral("Tallymaker 1.0"));
    QCOMPARE(errors[0].text, QStringLiteral("Cannot create file a.txt."));
  }
};

class ProgressDialogTest : public QObject {
  Q_OBJECT

  static QProgressDialog* Shown() {
    // Returns the first visible QProgressDialog among the top-level widgets, or null when none is
    // shown.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
  }

 private slots:
  // The desktop's dialog: modal, with Cancel under an arrow among the busy cursor.
  void qtDialogShowsTheShareAndTakesCancel() {
    // The wait cursor is set beforehand. While the dialog shows, the override must become an arrow
    // so Cancel can be used. Once the progress is destroyed, the wait cursor is back.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QtDialogs dialogs;
    auto progress = dialogs.ShowProgress(QStringLiteral("Tallymaker 1.0"), QStringLiteral("Working..."));
    QProgressDialog* shown = Shown();
    QVERIFY(shown);
    QCOMPARE(shown->windowTitle(), QStringLiteral("Tallymaker 1.0"));
    QCOMPARE(shown->labelText(), QStringLiteral("Working..."));
    QCOMPARE(shown->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QTest::qWait(50);
    // A share of 0.25 shows as 250, so the dialog counts in thousandths.
    QVERIFY(progress->Update(0.25));
    QCOMPARE(shown->value(), 250);
    auto* cancel = shown->findChild<QPushButton*>();
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    cancel->click();
    // After Cancel is clicked, the next Update returns false.
    QVERIFY(!progress->Update(0.5));
    progress.reset();
    QVERIFY(!Shown());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
  }

  // Nothing shows while the work is younger than the delay; then the dialog takes every
  // share.
  void watchShowsTheDialogOnlyAfterTheDelay() {
    // With a one-hour delay, no Continue shows anything and each one returns true. With no delay,
    // the dialog is asked for, captioned with the Application title. With the queued answer, the
    // first Continue goes on and the second reports a cancel. Both calls reach the dialog as
    // updates.
    tally::test::ShellFixture f;
    Application().ProgressDelay = std::chrono::hours(1);
    ProgressWatch young(QStringLiteral("Young"));
    for (double done : {0.0, 0.5, 1.0}) QVERIFY(young.Continue(done));
    QVERIFY(f.dialogs.AskedOf(tally::test::ScriptedDialogs::Kind::Progress).empty());

    Application().ProgressDelay = std::chrono::milliseconds(0);
    ProgressWatch watch(QStringLiteral("Working..."));
    f.dialogs.AnswerProgress(1);
    QVERIFY(watch.Continue(0.5));
    QVERIFY(!watch.Continue(0.6));
    const auto asked = f.dialogs.AskedOf(tally::test::ScriptedDialogs::Kind::Progress);
    QCOMPARE(static_cast<int>(asked.size()), 1);
    QCOMPARE(asked[0].caption, QStringLiteral("Tallymaker 1.0"));
    QCOMPARE(asked[0].text, QStringLiteral("Working..."));
    QCOMPARE(f.dialogs.ProgressUpdates(), std::size_t{2});
  }
};

// The X primary selection offered by an editor, asked for after what the user did since.
// The offscreen platform has no primary selection: the offer is made here the way the
// editor makes it (tests/e2e/primary_selection.sh asks through a real X server).
class PrimarySelectionTest : public QObject {
  Q_OBJECT

  static void Select(TPlainEditor& editor, int from, int to) {
    // Places the anchor at from and the cursor at to, so from..to is selected.
    QTextCursor c(editor.document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    editor.setTextCursor(c);
  }

  static QString Text(const QMimeData& data) { return data.hasText() ? data.text() : QStringLiteral("<none>"); }

 private slots:
  // The offer is taken from "alpha beta" (positions 0 to 10). A new selection replaces it, and
  // moving the caret away keeps it. An edit inside it, made by a second cursor, shows up in the
  // offer. Typing over it leaves no text.
  void GivesTheSelectionAsItStandsWhenAsked_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing since") << "" << "alpha beta";
    QTest::newRow("another selection") << "select gamma" << "gamma";
    QTest::newRow("the caret moved away") << "caret to the end" << "alpha beta";
    QTest::newRow("typed into it after the caret moved away") << "type at 2" << "alXpha beta";
    QTest::newRow("typed over") << "type over" << "<none>";
  }
  void GivesTheSelectionAsItStandsWhenAsked() {
    QFETCH(QString, step);
    QFETCH(QString, expected);
    TPlainEditor editor;
    editor.setPlainText(QStringLiteral("alpha beta\ngamma"));
    Select(editor, 0, 10);
    PrimarySelection offer(editor);
    // A second cursor taken before the step, so "type at 2" can edit inside the old selection
    // after the editor's own caret has moved to the end.
    QTextCursor c = editor.textCursor();
    if (step == "select gamma") {
      Select(editor, 11, 16);
    } else if (step == "caret to the end") {
      editor.moveCursor(QTextCursor::End);
    } else if (step == "type at 2") {
      editor.moveCursor(QTextCursor::End);
      c.setPosition(2);
      c.insertText(QStringLiteral("X"));
    } else if (step == "type over") {
      QTest::keyClick(&editor, Qt::Key_X);
    }
    QCOMPARE(Text(offer), expected);
  }

  // Paragraph breaks, a line break and a no-break space come out in every format as a
  // copy of the same selection gives them.
  void GivesWhatACopyGives() {
    // The selection runs from position 2 to one before the end. A copy of it sets the reference.
    // The offer must have the same formats and byte-identical HTML and Markdown. The no-break
    // space becomes a plain space, and U+2028 becomes '\n'.
    TPlainEditor editor;
    editor.setPlainText(QStringLiteral(u"one\u00a0two\nthree\u2028four\n\nfive"));
    Select(editor, 2, editor.TextLength() - 1);
    editor.copy();
    const QMimeData* copy = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copy);
    PrimarySelection offer(editor);
    QCOMPARE(offer.formats(), copy->formats());
    for (const char* format : {"text/html", "text/markdown"})
      QCOMPARE(offer.data(QString::fromLatin1(format)), copy->data(QString::fromLatin1(format)));
    // A zip archive, its entries dated when written.
    if (copy->formats().contains(QStringLiteral("application/vnd.oasis.opendocument.text")))
      QVERIFY(offer.data(QStringLiteral("application/vnd.oasis.opendocument.text")).startsWith("PK"));
    QCOMPARE(offer.text(), QStringLiteral("e two\nthree\nfour\n\nfiv"));
  }

  // Keep fixes the selection as it stands. Selecting other text and deleting the editor still
  // leave "kept" in the offer.
  void OutlivesItsEditor() {
    auto editor = std::make_unique<TPlainEditor>();
    editor->setPlainText(QStringLiteral("kept text"));
    Select(*editor, 0, 4);
    PrimarySelection offer(*editor);
    offer.Keep();
    Select(*editor, 5, 9);
    editor.reset();
    QCOMPARE(offer.text(), QStringLiteral("kept"));
  }

  // A copy and a cut, from their keys or the editor's slots, put the text as it was on the
  // clipboard: what is typed after changes nothing there.
  void CopyAndCutTakeTheTextAtOnce_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"ctrl+c", "ctrl+insert", "ctrl+x", "shift+delete", "copy", "cut"})
      QTest::newRow(how) << QString::fromLatin1(how);
  }
  // Every variant ends with "Xbeta". For a copy, 0 to 6 of the ten characters are typed over. For
  // a cut, "beta" remains, TextLength() - 4 is 0, and X is typed at the start. The clipboard still
  // holds "alpha " with HTML.
  void CopyAndCutTakeTheTextAtOnce() {
    QFETCH(QString, how);
    TPlainEditor editor;
    editor.setPlainText(QStringLiteral("alpha beta"));
    Select(editor, 0, 6);
    QGuiApplication::clipboard()->clear();
    if (how == "ctrl+c") QTest::keyClick(&editor, Qt::Key_C, Qt::ControlModifier);
    if (how == "ctrl+insert") QTest::keyClick(&editor, Qt::Key_Insert, Qt::ControlModifier);
    if (how == "ctrl+x") QTest::keyClick(&editor, Qt::Key_X, Qt::ControlModifier);
    if (how == "shift+delete") QTest::keyClick(&editor, Qt::Key_Delete, Qt::ShiftModifier);
    if (how == "copy") editor.copy();
    if (how == "cut") editor.cut();
    Select(editor, 0, editor.TextLength() - 4);
    QTest::keyClick(&editor, 'X');
    QCOMPARE(editor.toPlainText(), QStringLiteral("Xbeta"));
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    QVERIFY(clip);
    QCOMPARE(clip->text(), QStringLiteral("alpha "));
    QVERIFY(clip->hasHtml());
  }
};

class NoticeBarTest : public QObject {
  Q_OBJECT
 private slots:
  // A button hides the bar before its choice runs, and the choice may show the bar again
  // with other buttons (the clicked one goes while its click is still running).
  void choiceRunsAndMayShowAgain() {
    tally::test::ShellFixture f;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QPlainTextEdit(&window);
    layout->addWidget(editor);
    // The area inserts its bars into the layout from index 0, in the order they are added, above
    // the editor.
    NoticeArea area(layout, 0);
    NoticeBar* bar = area.AddBar(QStringLiteral("Changed"));
    QCOMPARE(layout->indexOf(bar), 0);
    QCOMPARE(layout->indexOf(area.AddBar(QStringLiteral("Other"))), 1);
    window.show();
    // A bar stays hidden after the window is shown, until Show is called.
    QVERIFY(bar->isHidden());
    int kept = 0;
    bar->Show(QStringLiteral("Changed on disk"),
              {{QStringLiteral("Reload"),
                [&] { bar->Show(QStringLiteral("Reloaded"), {{QStringLiteral("Undo"), {}}}); }},
               {QStringLiteral("Keep"), [&] { ++kept; }}});
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->Choices(), QStringList({QStringLiteral("Reload"), QStringLiteral("Keep")}));
    // Clicking Keep runs its choice once and hides the bar.
    QTest::mouseClick(bar->Button(QStringLiteral("Keep")), Qt::LeftButton);
    QCOMPARE(kept, 1);
    QVERIFY(bar->isHidden());
    bar->Show(QStringLiteral("Changed on disk"),
              {{QStringLiteral("Reload"),
                [&] { bar->Show(QStringLiteral("Reloaded"), {{QStringLiteral("Undo"), {}}}); }}});
    QCOMPARE(bar->Choices(), QStringList({QStringLiteral("Reload")}));
    // The Reload choice shows the bar again with a new message and a single Undo choice.
    QTest::mouseClick(bar->Button(QStringLiteral("Reload")), Qt::LeftButton);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->Message(), QStringLiteral("Reloaded"));
    QCOMPARE(bar->Choices(), QStringList({QStringLiteral("Undo")}));
    // After deferred deletions run, only the Undo button is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bar->findChildren<QPushButton*>().size(), 1);
  }
};

// One QApplication serves every suite, and RunSuites runs them in the order listed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DocumentCodecTest codec;
  SettingsFileTest settings;
  MenuMergeTest merge;
  FileDialogSettingsTest fileDialogs;
  ErrorBoxTest errorBox;
  SessionEndTest session;
  ProgressDialogTest progress;
  PrimarySelectionTest primary;
  NoticeBarTest notices;
  return RunSuites(argc, argv, {&codec, &settings, &merge, &fileDialogs, &errorBox, &session,
                                &progress, &primary, &notices});
}

#include "platform_tests.moc"
