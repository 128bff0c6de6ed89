// The kit's small XML tree: read through TinyXML, written as text of our own making.
//
// The text form (XMLElement::GetString) is what the profile checksums are computed
// over, so it must stay byte-stable: four-blank indents, "/>" for an element without
// value and children, no declaration, no line feed after the outermost closing tag.
// Reserved characters and control characters in values are written as entities, so
// every value reads back byte for byte (but an element text made only of white space
// is dropped by TinyXML's reader, as are names it cannot parse).
//
// It stands below the engine (the engine's fonts read through it) and uses only the
// platform; its script classes are bound in Tessel/Saving/XMLDocumentLua.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Tessel {

class XMLDocument {
public:
    class XMLElement;
    class XMLAttribute;
    typedef std::shared_ptr<XMLElement> ElementPtr;
    typedef std::shared_ptr<XMLAttribute> AttributePtr;

    class XMLAttribute {
    public:
        XMLAttribute(const std::string& name, const std::string& value);

        // name="value", with the value escaped.
        std::string GetString() const;

        std::string name;
        std::string value;
    };

    class XMLElement : public std::enable_shared_from_this<XMLElement> {
    public:
        explicit XMLElement(const std::string& name);
        // Frees deep trees without deep recursion.
        ~XMLElement();
        XMLElement(const XMLElement&) = delete;
        XMLElement& operator=(const XMLElement&) = delete;

        const std::string& GetName() const { return m_name; }
        void SetName(const std::string& name) { m_name = name; }

        const std::string& GetValue() const { return m_value; }
        void SetValue(const std::string& value) { m_value = value; }
        void SetValue(const char* value) { m_value = value ? value : ""; }
        // As a stream writes a float by default: 0.5 gives "0.5".
        void SetValue(float value);
        // "1" or "0".
        void SetValue(bool value);

        // The value as a float ("90d" is in degrees and gives radians); 0 when it is
        // no number.
        float GetFloat() const;
        // "true"/"false", else read as a stream reads a bool ("1", "0"); false when
        // it is neither.
        bool GetBool() const;

        // Appends a child (a null pointer is ignored).
        void AddElement(const ElementPtr& child);
        // Appends an attribute; an attribute of that name already there gets the
        // new value instead, in its place (a file cannot hold two of one name).
        void AddAttribute(const std::string& name, const std::string& value);
        void AddAttribute(const AttributePtr& attribute);
        void AddAttributeInt(const std::string& name, int value);

        bool HasAttribute(const std::string& name) const;
        // The first attribute of that name, or an empty pointer.
        AttributePtr GetAttribute(const std::string& name) const;
        // "" when there is none.
        std::string GetAttributeValue(const std::string& name) const;
        // The value read as a decimal int; 0 when missing or no number.
        int GetAttributeInt(const std::string& name) const;

        std::vector<ElementPtr>& GetChildren() { return m_children; }
        const std::vector<ElementPtr>& GetChildren() const { return m_children; }
        const std::vector<AttributePtr>& GetAttributeList() const { return m_attributes; }
        // New lists of plain pointers, in order.
        std::vector<XMLAttribute*> GetAttributes() const;
        std::vector<XMLElement*> GetElements() const;

        // The text form, each line of this element starting with indent.
        std::string GetString(const std::string& indent) const;

    private:
        std::string m_name;
        std::string m_value;
        std::vector<AttributePtr> m_attributes;
        std::vector<ElementPtr> m_children;
    };

    explicit XMLDocument(const std::string& rootName);
    virtual ~XMLDocument();
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    ElementPtr GetRoot() const { return m_root; }
    ElementPtr& GetRootRef() { return m_root; }
    XMLElement* GetRootElement() const { return m_root.get(); }

    // Reads the file (either separator, any letter case, relative to the working
    // folder). The first element becomes the root. On failure the tree stays as it
    // was and the result is false; the error id is TinyXML's (2: the file cannot be
    // opened, 0 with a false result: the file holds no element), or kTooLargeErrorId.
    bool Load(const std::string& path);
    // Writes the root's text form (relative paths from the working folder, missing
    // folders made). Atomic: a failed or interrupted save leaves the old file as it
    // was. False on failure, reported to the error sink.
    bool Save(const std::string& path) const;
    int GetErrorId() const { return m_errorId; }

    // The error id given to a file nested more than 256 levels deep or holding more
    // than a million elements: it is refused like a file that does not parse.
    static constexpr int kTooLargeErrorId = 1;

    // Where failures are reported, one message per call, from the thread that failed.
    // The engine installs its HTML log at start-up (Error rows); until a sink is set,
    // and after SetErrorSink(nullptr), messages go to standard error.
    typedef void (*ErrorSink)(const std::string& message);
    static void SetErrorSink(ErrorSink sink);

private:
    ElementPtr m_root;
    int m_errorId = 0;
};

}  // namespace Tessel
