/*
 * Maps Settings to and from the settings XML: a root element with the groups lastproj, lastipadd,
 * lastlang and lastinternet, each holding text elements. Reading starts from default values and
 * replaces each value whose element is present, and a flag is on only for the text "1". Writing
 * builds a fresh document with the same layout, so updateOption and readBack are never stored.
 */
#include "base/Settings.h"

#include "common/Error.h"
#include "common/Paths.h"
#include "common/Xml.h"

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

const QString DefaultIpAddress = u"192.168.2.205"_s;
const QString DefaultLanguage = u"English"_s;

// The text of group/child below the root, or `fallback` when either element is missing.
QString groupText(const pugi::xml_node &rootNode, const char *group, const char *child, const QString &fallback)
{
    // A missing group gives a null node, whose child lookup in pugixml is also empty, so the
    // fallback covers both cases.
    return xml::childText(rootNode.child(group), child).value_or(fallback);
}

bool flag(const pugi::xml_node &group, const char *name)
{
    // Any other text, such as "true", or a missing element reads as off.
    return xml::childText(group, name).value_or(QString()) == u"1";
}

const QString &flagText(bool on)
{
    // Both texts are static so the returned reference stays valid after the call.
    static const QString one = u"1"_s;
    static const QString zero = u"0"_s;
    return on ? one : zero;
}

} // namespace

QString settingsFile(const QString &dirExe)
{
    return joinPath(dirExe, u"Ordalis.xml"_s);
}

Settings Read_Settings(const QString &path)
{
    Settings s;
    pugi::xml_document doc;
    try {
        // A false result and a thrown Error both end with the default Settings.
        if (!xml::load(doc, path)) {
            return s;
        }
    } catch (const Error &) {
        // An unreadable or malformed settings file is as good as none.
        return s;
    }
    const pugi::xml_node rootNode = xml::root(doc);
    // These fallbacks match the initial values in Settings, so a missing element and a missing
    // file give the same value.
    s.configurationName = groupText(rootNode, "lastproj", "projectname", QString());
    s.lastIpAddress = groupText(rootNode, "lastipadd", "ipaddress", DefaultIpAddress);
    s.language = groupText(rootNode, "lastlang", "language", DefaultLanguage);
    const pugi::xml_node internet = rootNode.child("lastinternet");
    s.internetEnabled = flag(internet, "enable_internet");
    s.updateCheckEnabled = flag(internet, "enable_update");
    s.jumpFieldTables = flag(internet, "enable_jump_field_tables");
    s.doubleClickAutoSize = flag(internet, "Double_Click_Auto_Size");
    return s;
}

void Save_Setting(const Settings &s, const QString &path)
{
    pugi::xml_document doc;
    // The document starts empty, so nothing from the old file carries over into the new one.
    pugi::xml_node rootNode = xml::reset(doc, "Conf_Settings");
    pugi::xml_node project = rootNode.append_child("lastproj");
    xml::appendTextElement(project, "projectname", s.configurationName);
    pugi::xml_node address = rootNode.append_child("lastipadd");
    xml::appendTextElement(address, "ipaddress", s.lastIpAddress);
    pugi::xml_node language = rootNode.append_child("lastlang");
    xml::appendTextElement(language, "language", s.language);
    pugi::xml_node internet = rootNode.append_child("lastinternet");
    xml::appendTextElement(internet, "enable_internet", flagText(s.internetEnabled));
    xml::appendTextElement(internet, "enable_update", flagText(s.updateCheckEnabled));
    xml::appendTextElement(internet, "enable_jump_field_tables", flagText(s.jumpFieldTables));
    xml::appendTextElement(internet, "Double_Click_Auto_Size", flagText(s.doubleClickAutoSize));
    xml::save(doc, path);
}

} // namespace ordalis
