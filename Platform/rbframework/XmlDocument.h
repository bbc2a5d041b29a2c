#pragma once
// XML documents of the configurator's framework: elements, attributes and text nodes,
// loaded from and saved to text or files. A nil node raises NilObjectException when
// used; text that is not well-formed XML raises UnsupportedFormatException.
#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include "FolderItem.h"

namespace rb {

class XmlNode {
 public:
  XmlNode() = default;  // nil
  explicit XmlNode(const QDomNode& node);
  bool IsNil() const { return mNode.isNull(); }
  explicit operator bool() const { return !IsNil(); }

  bool IsElement() const;
  bool IsText() const;
  QString Name() const;
  QString LocalName() const;
  // A text node's text; an element's text is the text of its child nodes.
  QString Value() const;
  void SetValue(const QString& value);

  int ChildCount() const;
  // Children counted from 0; nil out of range.
  XmlNode Child(int index) const;
  XmlNode FirstChild() const;
  XmlNode LastChild() const;
  XmlNode NextSibling() const;
  XmlNode PreviousSibling() const;
  XmlNode Parent() const;
  XmlNode AppendChild(const XmlNode& child);
  void RemoveChild(const XmlNode& child);

  QString GetAttribute(const QString& name) const;
  void SetAttribute(const QString& name, const QString& value);
  int AttributeCount() const;

  QString ToString() const;
  const QDomNode& DomNode() const { return mNode; }

 protected:
  const QDomNode& node() const;
  QDomNode mNode;
};

class XmlDocument {
 public:
  XmlDocument();
  explicit XmlDocument(const QString& xml);
  virtual ~XmlDocument() = default;

  XmlNode CreateElement(const QString& name);
  XmlNode CreateTextNode(const QString& text);
  // Appending the first element makes it the document element.
  XmlNode AppendChild(const XmlNode& child);
  XmlNode DocumentElement() const;
  XmlNode FirstChild() const;
  int ChildCount() const;

  void LoadXml(const QString& xml);
  void LoadXml(const FolderItem& file);
  QString ToString() const;
  // Replaces the file as a whole; false when it could not be written.
  bool SaveXml(const FolderItem& file) const;

 private:
  QDomDocument mDoc;
};

}  // namespace rb
