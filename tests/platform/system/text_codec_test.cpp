#include <gtest/gtest.h>

#include "platform/system/text_codec.h"

using namespace sys;

TEST(TextCodec, EveryCp1252ByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
}

TEST(TextCodec, Cp1252MapsTheWindowsCharacters)
{
    struct Case
    {
        char16_t unicode;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'A', 0x41},   {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x2026, 0x85},
        {0x0160, 0x8A}, {0x017D, 0x8E}, {0x2018, 0x91}, {0x201D, 0x94}, {0x2014, 0x97},
        {0x2122, 0x99}, {0x0178, 0x9F}, {0x00A0, 0xA0}, {0x00E9, 0xE9}, {0x00FF, 0xFF},
        {0x0081, 0x81}, {0x008D, 0x8D}, {0x008F, 0x8F}, {0x0090, 0x90}, {0x009D, 0x9D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(toCp1252(QString(QChar(c.unicode))), byte);
        EXPECT_EQ(fromCp1252(byte), QString(QChar(c.unicode)));
    }
}

TEST(TextCodec, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // U+0080 and U+009F are C1 controls, not the code page's 0x80 / 0x9F.
    const QString text =
        QString::fromUtf8("a\u03A9b\U0001F600c") + QChar(0x0080) + QChar(0x009F) + QChar(0x0175);
    EXPECT_EQ(toCp1252(text), QByteArray("a?b?c???"));
    EXPECT_EQ(toLatin1(text), QByteArray("a?b?c\x80\x9F?"));
}

TEST(TextCodec, EncodingsDifferWhereTheyShould)
{
    const QString text = QString::fromUtf8("R\u20AC \u00E9");
    EXPECT_EQ(encodeText(text, Encoding::Cp1252), QByteArray("R\x80 \xE9"));
    EXPECT_EQ(encodeText(text, Encoding::Latin1), QByteArray("R? \xE9"));
    EXPECT_EQ(encodeText(text, Encoding::Utf8), QByteArray("R\xE2\x82\xAC \xC3\xA9"));
    EXPECT_EQ(decodeText(QByteArray("\x80\xE9"), Encoding::Cp1252), QString::fromUtf8("\u20AC\u00E9"));
    EXPECT_EQ(decodeText(QByteArray("\x80\xE9"), Encoding::Latin1), QString(QChar(0x80)) + QChar(0xE9));
    EXPECT_EQ(decodeText(QByteArray("\xC3\xA9"), Encoding::Utf8), QString(QChar(0xE9)));
}
