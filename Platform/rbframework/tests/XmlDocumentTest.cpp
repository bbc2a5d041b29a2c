/*
 * Checks that a document tree built by hand, one read from a file and one parsed from text behave
 * alike for callers. Nodes come from the document's Create calls and enter the tree through
 * AppendChild; navigation then hands out nodes, and a step that leads nowhere gives a nil node
 * instead of an exception. Exceptions are kept for using a nil node, calling an element's method
 * on text, unreadable files and malformed markup.
 */
#include "RuntimeExceptions.h"
#include "XmlDocument.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace rb;

namespace {

TEST(XmlDocument, BuildsElementsWithTextAndAttributes) {
  XmlDocument doc;
  XmlNode root = doc.AppendChild(doc.CreateElement("root"));
  XmlNode config = root.AppendChild(doc.CreateElement("config"));
  // The first entry names std::pair so that the list's element type can be deduced; the braced
  // entries after it convert to that type.
  for (const auto& [name, value] : {std::pair{"Port_Name", ""}, {"ModemTyp", "29"}, {"Modem_Name", "E220 & <x>"}}) {
    XmlNode element = config.AppendChild(doc.CreateElement(name));
    element.AppendChild(doc.CreateTextNode(value));
  }
  config.SetAttribute("version", "1");

  XmlNode top = doc.DocumentElement();
  EXPECT_EQ(top.Name(), QString("root"));
  XmlNode cfg = top.FirstChild();
  EXPECT_EQ(cfg.LocalName(), QString("config"));
  ASSERT_EQ(cfg.ChildCount(), 3);
  EXPECT_EQ(cfg.GetAttribute("version"), QString("1"));
  EXPECT_EQ(cfg.GetAttribute("missing"), QString(""));
  EXPECT_EQ(cfg.AttributeCount(), 1);

  XmlNode empty = cfg.Child(0);
  EXPECT_TRUE(empty.IsElement());
  ASSERT_TRUE(empty.FirstChild());  // the empty text node is kept
  EXPECT_TRUE(empty.FirstChild().IsText());
  EXPECT_EQ(empty.FirstChild().Value(), QString(""));
  EXPECT_EQ(cfg.Child(1).FirstChild().Value(), QString("29"));
  // Value() of an element gives the text inside it, with the markup characters still unescaped.
  EXPECT_EQ(cfg.Child(2).Value(), QString("E220 & <x>"));
  EXPECT_EQ(cfg.Child(1).NextSibling().LocalName(), QString("Modem_Name"));
  EXPECT_EQ(cfg.Child(1).PreviousSibling().LocalName(), QString("Port_Name"));
  EXPECT_EQ(cfg.LastChild().LocalName(), QString("Modem_Name"));
  EXPECT_EQ(cfg.Child(0).Parent().LocalName(), QString("config"));
  // The children are numbered 0 to 2, so 3 is one past the end.
  EXPECT_TRUE(cfg.Child(3).IsNil());
  EXPECT_TRUE(cfg.Child(-1).IsNil());
  EXPECT_TRUE(cfg.LastChild().NextSibling().IsNil());
  EXPECT_THROW(cfg.Child(3).Value(), NilObjectException);
  EXPECT_THROW(cfg.Child(1).FirstChild().SetAttribute("a", "b"), TypeMismatchException);

  cfg.Child(1).SetValue("30");
  EXPECT_EQ(cfg.Child(1).Value(), QString("30"));
  // Removal shifts the later children down: ModemTyp becomes child 0.
  cfg.RemoveChild(cfg.Child(0));
  EXPECT_EQ(cfg.ChildCount(), 2);
  // Escaping happens on writing: & and < are replaced, while > stays as it is.
  EXPECT_EQ(doc.ToString(),
            QString("<root><config version=\"1\"><ModemTyp>30</ModemTyp><Modem_Name>E220 &amp; &lt;x></Modem_Name>"
                    "</config></root>"));
}

TEST(XmlDocument, LoadsAndSavesFiles) {
  QTemporaryDir tmp;
  FolderItem file = FolderItem::FromPOSIX(tmp.filePath("doc.xml"));
  XmlDocument doc(QString::fromUtf8("<?xml version=\"1.0\"?><a x=\"1\"><b>Grüße</b><c/></a>"));
  ASSERT_TRUE(doc.SaveXml(file));

  XmlDocument back;
  back.LoadXml(file);
  XmlNode a = back.DocumentElement();
  EXPECT_EQ(a.GetAttribute("x"), QString("1"));
  EXPECT_EQ(a.Child(0).Value(), QString::fromUtf8("Grüße"));
  EXPECT_EQ(a.Child(1).ChildCount(), 0);
  EXPECT_EQ(back.ChildCount(), 2);  // declaration and element

  // Saving into a folder that does not exist reports false, whereas loading a missing file throws.
  EXPECT_FALSE(doc.SaveXml(FolderItem::FromPOSIX(tmp.filePath("no/folder/doc.xml"))));
  EXPECT_THROW(back.LoadXml(FolderItem::FromPOSIX(tmp.filePath("missing.xml"))), IOException);
}

TEST(XmlDocument, TextThatIsNotXmlRaisesUnsupportedFormat) {
  // In turn: no content, an element left open, mismatched tags, no element at all, an unquoted
  // attribute value.
  for (const char* bad : {"", "<a>", "<a></b>", "text", "<a x=1/>"}) {
    XmlDocument doc;
    EXPECT_THROW(doc.LoadXml(QString(bad)), UnsupportedFormatException) << bad;
  }
  EXPECT_THROW(XmlDocument("<unclosed"), UnsupportedFormatException);
  EXPECT_TRUE(XmlDocument().DocumentElement().IsNil());
}

}  // namespace
