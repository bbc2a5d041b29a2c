/*
 * Wraps Qt's DOM classes so that nil nodes and malformed text raise the framework's exceptions. An
 * XmlNode is a handle into a shared tree, so a change made through one handle is seen through the
 * others. Node methods reach the DOM through node(), which throws on nil, and results pass through
 * wrap(), which keeps a null DOM node nil. Both LoadXml forms end in parseInto.
 */
#include "XmlDocument.h"

#include "AtomicFile.h"
#include "RuntimeExceptions.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QTextStream>

namespace rb {

namespace {

XmlNode wrap(const QDomNode& node) { return node.isNull() ? XmlNode() : XmlNode(node); }

// Text or bytes; for bytes the parser takes the encoding from the XML declaration.
template <class Source>
void parseInto(QDomDocument& doc, const Source& xml) {
  // Parsing goes into a separate document, so malformed input throws before doc is touched and the
  // old content stays.
  QString message;
  int line = 0, column = 0;
  QDomDocument parsed;
  if (!parsed.setContent(xml, &message, &line, &column))
    throw UnsupportedFormatException(
        QStringLiteral("XML error at line %1, column %2: %3").arg(line).arg(column).arg(message));
  doc = parsed;
}

}  // namespace

// ---- XmlNode

XmlNode::XmlNode(const QDomNode& node) : mNode(node) {}

// The nil check for the methods below; reading mNode directly would skip it.
const QDomNode& XmlNode::node() const {
  if (mNode.isNull()) throw NilObjectException(QStringLiteral("The XML node is nil."));
  return mNode;
}

bool XmlNode::IsElement() const { return node().isElement(); }

bool XmlNode::IsText() const { return node().isText(); }

QString XmlNode::Name() const { return node().nodeName(); }

QString XmlNode::LocalName() const {
  const QDomNode& n = node();
  // localName() is empty for nodes made without namespace processing. The part after the last
  // colon stands in, so "a:b" gives "b" and "b" stays "b".
  QString local = n.localName();
  return local.isEmpty() ? n.nodeName().section(u':', -1) : local;
}

QString XmlNode::Value() const {
  const QDomNode& n = node();
  return n.isElement() ? n.toElement().text() : n.nodeValue();
}

void XmlNode::SetValue(const QString& value) {
  // Copies the handle, not the node: node() returns a const reference, and the copy still changes
  // the shared tree.
  QDomNode n = node();
  if (!n.isElement()) {
    n.setNodeValue(value);
    return;
  }
  while (n.hasChildNodes()) n.removeChild(n.firstChild());
  // An element's old children, nested elements included, are gone by now. The value goes in as a
  // text node, so markup characters in it are escaped on output.
  n.appendChild(n.ownerDocument().createTextNode(value));
}

int XmlNode::ChildCount() const { return int(node().childNodes().count()); }

XmlNode XmlNode::Child(int index) const {
  QDomNodeList children = node().childNodes();
  return index < 0 || index >= children.count() ? XmlNode() : wrap(children.at(index));
}

XmlNode XmlNode::FirstChild() const { return wrap(node().firstChild()); }

XmlNode XmlNode::LastChild() const { return wrap(node().lastChild()); }

XmlNode XmlNode::NextSibling() const { return wrap(node().nextSibling()); }

XmlNode XmlNode::PreviousSibling() const { return wrap(node().previousSibling()); }

XmlNode XmlNode::Parent() const { return wrap(node().parentNode()); }

XmlNode XmlNode::AppendChild(const XmlNode& child) {
  QDomNode n = node();
  // A child that already has a parent is moved, not copied. The result is nil when the DOM refuses
  // the node.
  return wrap(n.appendChild(child.node()));
}

void XmlNode::RemoveChild(const XmlNode& child) {
  QDomNode n = node();
  n.removeChild(child.node());
}

// A node that is not an element converts to a null element and gives an empty text, whereas
// SetAttribute throws for it.
QString XmlNode::GetAttribute(const QString& name) const { return node().toElement().attribute(name); }

void XmlNode::SetAttribute(const QString& name, const QString& value) {
  const QDomNode& n = node();
  if (!n.isElement()) throw TypeMismatchException(QStringLiteral("Only elements have attributes."));
  QDomElement element = n.toElement();
  element.setAttribute(name, value);
}

int XmlNode::AttributeCount() const { return int(node().attributes().count()); }

QString XmlNode::ToString() const {
  QString out;
  QTextStream stream(&out);
  // An indent of -1 adds no line breaks or spaces between the nodes.
  node().save(stream, -1);
  return out;
}

// ---- XmlDocument

XmlDocument::XmlDocument() = default;

// Malformed text throws out of the constructor, so no half-loaded document comes into being.
XmlDocument::XmlDocument(const QString& xml) { LoadXml(xml); }

XmlNode XmlDocument::CreateElement(const QString& name) { return wrap(mDoc.createElement(name)); }

XmlNode XmlDocument::CreateTextNode(const QString& text) { return wrap(mDoc.createTextNode(text)); }

XmlNode XmlDocument::AppendChild(const XmlNode& child) { return wrap(mDoc.appendChild(child.DomNode())); }

XmlNode XmlDocument::DocumentElement() const { return wrap(mDoc.documentElement()); }

XmlNode XmlDocument::FirstChild() const { return wrap(mDoc.firstChild()); }

int XmlDocument::ChildCount() const { return int(mDoc.childNodes().count()); }

void XmlDocument::LoadXml(const QString& xml) { parseInto(mDoc, xml); }

void XmlDocument::LoadXml(const FolderItem& file) {
  TextInputStream in = file.OpenAsTextFile();
  // An unreadable file is told apart from a malformed one by the exception type; both leave the
  // current document as it was.
  if (!in) throw IOException(QStringLiteral("Cannot read %1").arg(file.AbsolutePath()));
  parseInto(mDoc, in.ReadAllBytes());
}

QString XmlDocument::ToString() const { return mDoc.toString(-1); }

bool XmlDocument::SaveXml(const FolderItem& file) const {
  // The file is indented by 2 for reading, unlike ToString(), so the two outputs differ in white
  // space.
  return AtomicFile::WriteWhole(file.POSIXPath(), mDoc.toByteArray(2));
}

}  // namespace rb
