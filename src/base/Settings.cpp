#include "base/Settings.h"

#include "base/AppState.h"
#include "common/Error.h"
#include "common/Xml.h"

namespace ordalis {

using namespace Qt::StringLiterals;

namespace {

const QString DefaultIpAddress = u"192.168.2.205"_s;
const QString DefaultLanguage = u"English"_s;

void setDefaults(AppState &s)
{
    s.Name_Project.clear();
    s.Dir_Project.clear();
    s.Last_IP_Address = DefaultIpAddress;
    s.Language_Name = DefaultLanguage;
    s.enable_internet = false;
    s.enable_update = false;
    s.enable_jump_field_tables = false;
    s.Double_Click_Auto_Size = false;
}

// The text of group/child below the root, or `fallback` when either element is missing.
QString groupText(const pugi::xml_node &rootNode, const char *group, const char *child, const QString &fallback)
{
    return xml::childText(rootNode.child(group), child).value_or(fallback);
}

bool flag(const pugi::xml_node &group, const char *name)
{
    return xml::childText(group, name).value_or(QString()) == u"1";
}

const QString &flagText(bool on)
{
    static const QString one = u"1"_s;
    static const QString zero = u"0"_s;
    return on ? one : zero;
}

} // namespace

QString settingsFile()
{
    return joinPath(appState().Dir_Exe, u"Ordalis.xml"_s);
}

void Read_Settings()
{
    AppState &s = appState();
    setDefaults(s);
    pugi::xml_document doc;
    try {
        if (!xml::load(doc, settingsFile())) {
            return;
        }
    } catch (const Error &) {
        // An unreadable or malformed settings file is as good as none.
        return;
    }
    const pugi::xml_node rootNode = xml::root(doc);
    s.Name_Project = groupText(rootNode, "lastproj", "projectname", QString());
    s.Last_IP_Address = groupText(rootNode, "lastipadd", "ipaddress", DefaultIpAddress);
    s.Language_Name = groupText(rootNode, "lastlang", "language", DefaultLanguage);
    const pugi::xml_node internet = rootNode.child("lastinternet");
    s.enable_internet = flag(internet, "enable_internet");
    s.enable_update = flag(internet, "enable_update");
    s.enable_jump_field_tables = flag(internet, "enable_jump_field_tables");
    s.Double_Click_Auto_Size = flag(internet, "Double_Click_Auto_Size");
}

void Save_Setting()
{
    const AppState &s = appState();
    pugi::xml_document doc;
    pugi::xml_node rootNode = xml::reset(doc, "Conf_Settings");
    pugi::xml_node project = rootNode.append_child("lastproj");
    xml::appendTextElement(project, "projectname", s.Name_Project);
    pugi::xml_node address = rootNode.append_child("lastipadd");
    xml::appendTextElement(address, "ipaddress", s.Last_IP_Address);
    pugi::xml_node language = rootNode.append_child("lastlang");
    xml::appendTextElement(language, "language", s.Language_Name);
    pugi::xml_node internet = rootNode.append_child("lastinternet");
    xml::appendTextElement(internet, "enable_internet", flagText(s.enable_internet));
    xml::appendTextElement(internet, "enable_update", flagText(s.enable_update));
    xml::appendTextElement(internet, "enable_jump_field_tables", flagText(s.enable_jump_field_tables));
    xml::appendTextElement(internet, "Double_Click_Auto_Size", flagText(s.Double_Click_Auto_Size));
    xml::save(doc, settingsFile());
}

} // namespace ordalis
