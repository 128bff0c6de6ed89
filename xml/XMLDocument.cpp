#include "xml/XMLDocument.h"

#include <pthread.h>

#include <tinyxml.h>

#include <atomic>
#include <cstdio>
#include <new>
#include <utility>

#include "qf_files.h"
#include "xml/SavingText.h"

namespace Tessel {

namespace {

typedef XMLDocument::XMLElement XMLElement;
typedef XMLDocument::ElementPtr ElementPtr;

std::atomic<XMLDocument::ErrorSink> g_errorSink{nullptr};

void ReportError(const std::string& message) {
    if (XMLDocument::ErrorSink sink = g_errorSink.load()) sink(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
}

void AppendCharRef(std::string& out, unsigned char c) {
    out += "&#";
    if (c >= 10) out += char('0' + c / 10);
    out += char('0' + c % 10);
    out += ';';
}

// Escapes what would not read back: the reserved characters and every control
// character (TinyXML turns a raw carriage return into a line feed and folds white
// space in element text).
void AppendEscaped(std::string& out, const std::string& text, bool elementText) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case ' ':
                // Element text is trimmed and its runs of blanks condensed on reading;
                // a blank as a reference survives.
                if (elementText && (i == 0 || i + 1 == text.size() || text[i - 1] == ' ')) out += "&#32;";
                else out += ' ';
                break;
            default:
                if (c < 0x20) AppendCharRef(out, c);
                else out += (char)c;
        }
    }
}

void AppendAttributes(std::string& out, const std::vector<XMLDocument::AttributePtr>& attributes) {
    for (size_t i = 0; i < attributes.size(); ++i) {
        const XMLDocument::XMLAttribute* a = attributes[i].get();
        if (!a) continue;
        // A second attribute of one name would make the file unreadable (a script can
        // rename an attribute into a clash); only the first is written.
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j) repeated = attributes[j] && attributes[j]->name == a->name;
        if (repeated) continue;
        out += ' ';
        out += a->GetString();
    }
}

// --- loading ---------------------------------------------------------------------

// Files with at most this many possible element starts are parsed on the caller's
// stack; TinyXML recurses once per nesting level, so bigger ones get a thread with a
// stack for the deepest file that is not refused (kMaxDepth), whatever their length.
const size_t kDirectParseLimit = 2000;
const size_t kMaxElementStarts = 1000000;
const size_t kStackPerLevel = 8 * 1024;
const size_t kStackBase = 1024 * 1024;
const size_t kPadding = 16;

// Deeper files are refused: no file of the game comes near, and the indented text
// form of a deep chain grows with the square of its depth.
const int kMaxDepth = 256;

bool Fill(XMLElement& out, const TiXmlElement& in, int depth) {
    if (depth > kMaxDepth) return false;
    const TiXmlNode* first = in.FirstChild();
    if (first && first->ToText()) out.SetValue(first->ValueStr());
    for (const TiXmlAttribute* a = in.FirstAttribute(); a; a = a->Next())
        out.AddAttribute(std::make_shared<XMLDocument::XMLAttribute>(a->NameTStr(), a->ValueStr()));
    for (const TiXmlElement* c = in.FirstChildElement(); c; c = c->NextSiblingElement()) {
        ElementPtr child = std::make_shared<XMLElement>(c->ValueStr());
        if (!Fill(*child, *c, depth + 1)) return false;
        out.AddElement(child);
    }
    return true;
}

struct ParseJob {
    const char* text = nullptr;
    ElementPtr root;  // empty when the text holds no element or does not parse
    int errorId = 0;
};

void RunParse(ParseJob& job) {
    TiXmlDocument doc;
    doc.Parse(job.text, nullptr, TIXML_DEFAULT_ENCODING);
    job.errorId = doc.ErrorId();
    if (doc.Error()) return;
    const TiXmlElement* first = doc.FirstChildElement();
    if (!first) return;
    ElementPtr root = std::make_shared<XMLElement>(first->ValueStr());
    if (!Fill(*root, *first, 1)) {
        job.errorId = XMLDocument::kTooLargeErrorId;
        return;
    }
    job.root = std::move(root);
}

void* ParseThread(void* arg) {
    ParseJob& job = *static_cast<ParseJob*>(arg);
    try {
        RunParse(job);
    } catch (const std::bad_alloc&) {
        // Out of memory on a huge file: refused like one that is too large.
        job.root.reset();
        job.errorId = XMLDocument::kTooLargeErrorId;
    }
    return nullptr;
}

// TinyXML's newline rule for files (CR LF and lone CR become LF); the text ends at
// the first NUL, as TinyXML's file reader stops there too.
std::string NormaliseNewlines(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == 0) break;
        if (c == '\r') {
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// An upper bound of the nesting depth: every '<' that TinyXML could take for the
// start of an element.
size_t CountElementStarts(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<') continue;
        unsigned char c = (unsigned char)text[i + 1];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127) ++n;
    }
    return n;
}

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Position after the next occurrence of end, or npos.
size_t After(const std::string& text, size_t from, const char* end) {
    size_t at = text.find(end, from);
    return at == std::string::npos ? at : at + std::char_traits<char>::length(end);
}

// The nesting depth as TinyXML's reader sees the text: tags, comments, CDATA,
// declarations and quoted attribute values are told apart. TinyXML takes time that
// grows with the square of the depth, so a deep file is refused before it gets there.
bool DeeperThan(const std::string& text, int limit) {
    int depth = 0;
    size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (StartsWith(text, i, "<!--")) {
            i = After(text, i + 4, "-->");
        } else if (StartsWith(text, i, "<![CDATA[")) {
            i = After(text, i + 9, "]]>");
        } else if (StartsWith(text, i, "</")) {
            if (depth > 0) --depth;
            i = After(text, i + 2, ">");
        } else {
            unsigned char c = i + 1 < text.size() ? (unsigned char)text[i + 1] : 0;
            bool element = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
            if (!element) {
                i = After(text, i + 1, ">");
                if (i == std::string::npos) break;
                continue;
            }
            // A start tag: up to its '>', passing over quoted values.
            size_t j = i + 1;
            char last = 0;
            while (j < text.size() && text[j] != '>') {
                char q = text[j];
                if (q == '"' || q == '\'') {
                    j = text.find(q, j + 1);
                    if (j == std::string::npos) return false;
                }
                if (q != ' ' && q != '\t' && q != '\n') last = q;
                ++j;
            }
            if (j >= text.size()) return false;
            if (last != '/' && ++depth > limit) return true;
            i = j + 1;
        }
        if (i == std::string::npos) break;
    }
    return false;
}

}  // namespace

// --- XMLAttribute ----------------------------------------------------------------

XMLDocument::XMLAttribute::XMLAttribute(const std::string& n, const std::string& v) : name(n), value(v) {}

std::string XMLDocument::XMLAttribute::GetString() const {
    std::string out;
    out.reserve(name.size() + value.size() + 3);
    out += name;
    out += "=\"";
    AppendEscaped(out, value, false);
    out += '"';
    return out;
}

// --- XMLElement ------------------------------------------------------------------

XMLDocument::XMLElement::XMLElement(const std::string& name) : m_name(name) {}

XMLDocument::XMLElement::~XMLElement() {
    // Take over the children of every child that dies with us, so a long chain is
    // freed in a loop rather than by nested destructors.
    std::vector<ElementPtr> pending;
    pending.swap(m_children);
    while (!pending.empty()) {
        ElementPtr e = std::move(pending.back());
        pending.pop_back();
        if (e && e.use_count() == 1) {
            for (ElementPtr& c : e->m_children) pending.push_back(std::move(c));
            e->m_children.clear();
        }
    }
}

void XMLDocument::XMLElement::SetValue(float value) { m_value = SavingText::FormatFloat(value); }

void XMLDocument::XMLElement::SetValue(bool value) { m_value = value ? "1" : "0"; }

float XMLDocument::XMLElement::GetFloat() const {
    float v = 0.0f;
    SavingText::ParseFloat(m_value, v);
    return v;
}

bool XMLDocument::XMLElement::GetBool() const {
    bool v = false;
    SavingText::ParseBool(m_value, v);
    return v;
}

void XMLDocument::XMLElement::AddElement(const ElementPtr& child) {
    if (child) m_children.push_back(child);
}

void XMLDocument::XMLElement::AddAttribute(const std::string& name, const std::string& value) {
    for (AttributePtr& a : m_attributes) {
        if (a && a->name == name) {
            a->value = value;
            return;
        }
    }
    m_attributes.push_back(std::make_shared<XMLAttribute>(name, value));
}

void XMLDocument::XMLElement::AddAttribute(const AttributePtr& attribute) {
    if (!attribute) return;
    for (AttributePtr& a : m_attributes) {
        if (a && a->name == attribute->name) {
            a = attribute;
            return;
        }
    }
    m_attributes.push_back(attribute);
}

void XMLDocument::XMLElement::AddAttributeInt(const std::string& name, int value) {
    AddAttribute(name, SavingText::FormatInt(value));
}

bool XMLDocument::XMLElement::HasAttribute(const std::string& name) const { return (bool)GetAttribute(name); }

XMLDocument::AttributePtr XMLDocument::XMLElement::GetAttribute(const std::string& name) const {
    for (const AttributePtr& a : m_attributes)
        if (a && a->name == name) return a;
    return AttributePtr();
}

std::string XMLDocument::XMLElement::GetAttributeValue(const std::string& name) const {
    AttributePtr a = GetAttribute(name);
    return a ? a->value : std::string();
}

int XMLDocument::XMLElement::GetAttributeInt(const std::string& name) const {
    int v = 0;
    SavingText::ParseInt(GetAttributeValue(name), v);
    return v;
}

std::vector<XMLDocument::XMLAttribute*> XMLDocument::XMLElement::GetAttributes() const {
    std::vector<XMLAttribute*> out;
    out.reserve(m_attributes.size());
    for (const AttributePtr& a : m_attributes) out.push_back(a.get());
    return out;
}

std::vector<XMLDocument::XMLElement*> XMLDocument::XMLElement::GetElements() const {
    std::vector<XMLElement*> out;
    out.reserve(m_children.size());
    for (const ElementPtr& c : m_children) out.push_back(c.get());
    return out;
}

std::string XMLDocument::XMLElement::GetString(const std::string& indent) const {
    // Iterative, so a tree of any depth is written without deep recursion.
    std::string out;
    std::string pad = indent;
    // Writes the opening part; false when the element was written whole ("/>").
    auto open = [&](const XMLElement& e) {
        out += pad;
        out += '<';
        out += e.m_name;
        AppendAttributes(out, e.m_attributes);
        if (e.m_value.empty() && e.m_children.empty()) {
            out += "/>";
            return false;
        }
        out += '>';
        if (e.m_value.empty()) out += '\n';
        else AppendEscaped(out, e.m_value, true);
        return true;
    };
    auto close = [&](const XMLElement& e) {
        if (e.m_value.empty()) out += pad;
        out += "</";
        out += e.m_name;
        out += '>';
    };

    struct Frame {
        const XMLElement* element;
        size_t next;
    };
    if (!open(*this)) return out;
    std::vector<Frame> stack;
    stack.push_back(Frame{this, 0});
    while (!stack.empty()) {
        const XMLElement* e = stack.back().element;
        size_t i = stack.back().next;
        if (i < e->m_children.size()) {
            ++stack.back().next;
            const XMLElement* child = e->m_children[i].get();
            if (!child) continue;
            pad += "    ";
            if (open(*child)) {
                stack.push_back(Frame{child, 0});
                continue;
            }
            out += '\n';
            pad.resize(pad.size() - 4);
        } else {
            close(*e);
            stack.pop_back();
            if (!stack.empty()) {
                out += '\n';
                pad.resize(pad.size() - 4);
            }
        }
    }
    return out;
}

// --- XMLDocument -----------------------------------------------------------------

XMLDocument::XMLDocument(const std::string& rootName) : m_root(std::make_shared<XMLElement>(rootName)) {}

XMLDocument::~XMLDocument() = default;

bool XMLDocument::Load(const std::string& path) {
    std::string raw;
    if (path.empty() || !qf::ReadFile(path, raw)) {
        m_errorId = TiXmlBase::TIXML_ERROR_OPENING_FILE;
        return false;
    }
    std::string text = NormaliseNewlines(raw);
    raw.clear();
    raw.shrink_to_fit();

    size_t starts = CountElementStarts(text);
    bool refused = starts > kMaxElementStarts || DeeperThan(text, kMaxDepth);
    // In UTF-8 mode TinyXML steps over a whole multi-byte sequence at once, so a bad
    // lead byte at the end makes it step over the terminator; padding keeps it inside.
    text.append(kPadding, '\0');

    ParseJob job;
    job.text = text.c_str();
    if (refused) {
        job.errorId = kTooLargeErrorId;
    } else if (starts <= kDirectParseLimit) {
        RunParse(job);
    } else {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, kStackBase + size_t(kMaxDepth + 1) * kStackPerLevel);
        pthread_t thread;
        if (pthread_create(&thread, &attr, &ParseThread, &job) == 0) pthread_join(thread, nullptr);
        else job.errorId = kTooLargeErrorId;
        pthread_attr_destroy(&attr);
    }

    m_errorId = job.errorId;
    if (!job.root) return false;
    m_root = std::move(job.root);
    return true;
}

bool XMLDocument::Save(const std::string& path) const {
    std::string error;
    if (path.empty()) {
        error = "no path";
    } else {
        std::string text = m_root ? m_root->GetString(std::string()) : std::string();
        if (qf::WriteFileAtomic(path, text, &error, true)) return true;
    }
    ReportError("Cannot save the XML file \"" + path + "\": " + error);
    return false;
}

void XMLDocument::SetErrorSink(ErrorSink sink) { g_errorSink.store(sink); }

}  // namespace Tessel
