<?xml version="1.0" encoding="UTF-8"?>
<!--
  Body of the report viewer's right frame: every section at once, each in a div of class
  report; the page's style sheet shows only the summary until a link or the tree asks for
  another. Links carry the section, tree entry and branch to show in data- attributes, so no
  report value ever enters script text.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:exsl="http://exslt.org/common" xmlns:msxsl="urn:schemas-microsoft-com:xslt"
    exclude-result-prefixes="exsl msxsl">
  <xsl:output method="html" encoding="UTF-8" omit-xml-declaration="yes" indent="no"/>

  <!-- A large report is made in two parts side by side, written one after the other: 'head' is
       every section up to the application list, 'details' the section of each application. The
       head marks the end of the summary with a comment, where a window that shows the summary
       first splits it; no report value can make one, as '<' is always escaped. -->
  <xsl:param name="part" select="'whole'"/>

  <xsl:key name="classByName" match="/_/Machine/Class" use="@ClassName"/>

  <!-- Boolean values are written in the words of the user's language. -->
  <xsl:variable name="trueWords" select="'|True|Wahr|Vrai|真|Verdadero|'"/>

  <!-- The tree selects exactly these nodes and sorts them the same way; ids depend on it. -->
  <xsl:variable name="processes" select="/_/Machine/Class[@ClassName = 'Process']/pseudo_Asset"/>
  <xsl:variable name="applications"
      select="/_/Machine/Class[@ClassName = 'RegistryApplications']/Application"/>
  <xsl:variable name="softwareClass" select="key('classByName', 'Veltrona Software')[1]"/>

  <!-- A class written twice would repeat its summary: only its first section counts. -->
  <xsl:variable name="classesInReportOrder"
      select="/_/Machine/Class[generate-id() = generate-id(key('classByName', @ClassName)[1])]"/>

  <!-- Each list is shown twice (summary and its own section): build it once. -->
  <xsl:variable name="processColumns">
    <xsl:if test="$part != 'details'">
      <xsl:call-template name="three-columns">
        <xsl:with-param name="entries" select="$processes"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:variable>
  <xsl:variable name="applicationColumns">
    <xsl:if test="$part != 'details'">
      <xsl:call-template name="three-columns">
        <xsl:with-param name="entries" select="$applications"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:variable>

  <xsl:template match="/">
    <xsl:if test="$part != 'details'">
      <xsl:call-template name="summary-section"/>
      <xsl:if test="$part = 'head'">
        <xsl:comment>summary end</xsl:comment>
      </xsl:if>
      <xsl:if test="$softwareClass">
        <xsl:call-template name="software-section"/>
        <xsl:apply-templates select="$softwareClass/*" mode="product-section"/>
      </xsl:if>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'computerSystem'"/>
        <xsl:with-param name="caption">@@body.machine.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Computer System')"/>
      </xsl:call-template>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'operatingSystem'"/>
        <xsl:with-param name="caption">@@body.os.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Operating System')"/>
      </xsl:call-template>
      <xsl:call-template name="hardware-section"/>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'desktopMonitor'"/>
        <xsl:with-param name="caption">@@body.monitor.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Desktop Monitor')"/>
      </xsl:call-template>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'processor'"/>
        <xsl:with-param name="caption">@@body.cpu.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Processor')"/>
      </xsl:call-template>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'cacheMemory'"/>
        <xsl:with-param name="caption">@@body.cache.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Cache Memory')"/>
      </xsl:call-template>
      <xsl:call-template name="base-board-section"/>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'BIOS'"/>
        <xsl:with-param name="caption">@@body.bios.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'BIOS')"/>
      </xsl:call-template>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'physicalMemory'"/>
        <xsl:with-param name="caption">@@body.memory.sectionTitle@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Physical Memory')"/>
      </xsl:call-template>
      <xsl:call-template name="disk-drive-section"/>
      <xsl:call-template name="logical-disk-section"/>
      <xsl:call-template name="class-section">
        <xsl:with-param name="id" select="'networkAdapters'"/>
        <xsl:with-param name="caption">@@body.network.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Network Adapter Configuration')"/>
      </xsl:call-template>
      <xsl:call-template name="process-sections"/>
    </xsl:if>
    <xsl:call-template name="application-sections"/>
  </xsl:template>


  <!-- Empty rule: an empty or blank value shows as (N/A). -->
  <xsl:template name="value">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="normalize-space($value) = ''">@@body.na@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Gives 'true' when the value is the word for true in any of the report languages. -->
  <xsl:template name="is-true">
    <xsl:param name="value"/>
    <xsl:if test="normalize-space($value) != ''
                  and contains($trueWords, concat('|', normalize-space($value), '|'))">true</xsl:if>
  </xsl:template>

  <!-- Marks the odd rows (first, third, ...) of a list table; call it first inside the tr. -->
  <xsl:template name="stripe">
    <xsl:param name="position"/>
    <xsl:if test="$position mod 2 = 1">
      <xsl:attribute name="class">odd</xsl:attribute>
    </xsl:if>
  </xsl:template>

  <xsl:template name="pair-row">
    <xsl:param name="position"/>
    <xsl:param name="label"/>
    <xsl:param name="content"/>
    <tr>
      <xsl:call-template name="stripe">
        <xsl:with-param name="position" select="$position"/>
      </xsl:call-template>
      <td>
        <xsl:value-of select="$label"/>
      </td>
      <td>
        <xsl:copy-of select="$content"/>
      </td>
    </tr>
  </xsl:template>

  <!-- A link that shows a body section and, when given, selects a tree entry and opens a branch. -->
  <xsl:template name="report-link">
    <xsl:param name="report"/>
    <xsl:param name="tree"/>
    <xsl:param name="branch"/>
    <xsl:param name="label"/>
    <a href="#top" data-report="{$report}" onclick="return reportLinkClicked(this)">
      <xsl:if test="string($tree) != ''">
        <xsl:attribute name="data-tree">
          <xsl:value-of select="$tree"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:if test="string($branch) != ''">
        <xsl:attribute name="data-branch">
          <xsl:value-of select="$branch"/>
        </xsl:attribute>
      </xsl:if>
      <xsl:call-template name="value">
        <xsl:with-param name="value" select="string($label)"/>
      </xsl:call-template>
    </a>
  </xsl:template>

  <xsl:template name="hardware-link">
    <xsl:param name="report"/>
    <xsl:param name="tree"/>
    <xsl:param name="label"/>
    <caption>
      <xsl:call-template name="report-link">
        <xsl:with-param name="report" select="$report"/>
        <xsl:with-param name="tree" select="$tree"/>
        <xsl:with-param name="branch" select="'Hardware'"/>
        <xsl:with-param name="label" select="$label"/>
      </xsl:call-template>
    </caption>
  </xsl:template>

  <!-- Shown in a list table that has nothing to list. -->
  <xsl:template name="no-rows">
    <xsl:param name="rows"/>
    <xsl:param name="columns"/>
    <xsl:if test="not($rows)">
      <tr class="odd">
        <td colspan="{$columns}">@@body.na@@</td>
      </tr>
    </xsl:if>
  </xsl:template>

  <!-- The value of a property element that may be missing. -->
  <xsl:template name="property">
    <xsl:param name="node"/>
    <xsl:choose>
      <xsl:when test="$node">
        <xsl:apply-templates select="$node[1]" mode="property-value"/>
      </xsl:when>
      <xsl:otherwise>@@body.na@@</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="*" mode="property-value">
    <xsl:call-template name="display-value">
      <xsl:with-param name="class" select="string(../../@ClassName)"/>
      <xsl:with-param name="property" select="local-name()"/>
      <xsl:with-param name="value" select="string(@Value)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- Arrays: one item per line. -->
  <xsl:template match="*[@Type = 'Array']" mode="property-value">
    <xsl:for-each select="Item">
      <xsl:if test="position() != 1">
        <br/>
      </xsl:if>
      <xsl:call-template name="value">
        <xsl:with-param name="value" select="string(@Value)"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:if test="not(Item)">@@body.na@@</xsl:if>
  </xsl:template>

  <!-- A property the collector could not read stands as an error entry with its message. -->
  <xsl:template match="Error" mode="property-value">
    <xsl:call-template name="value">
      <xsl:with-param name="value" select="string(@Message)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A property value after the empty rule, the coded-value labels and the size units. -->
  <xsl:template name="display-value">
    <xsl:param name="class"/>
    <xsl:param name="property"/>
    <xsl:param name="value"/>
    <xsl:variable name="code" select="normalize-space($value)"/>
    <xsl:choose>
      <xsl:when test="$code = ''">@@body.na@@</xsl:when>
      <xsl:when test="$class = 'Computer System' and $property = 'DomainRole'">
        <xsl:call-template name="domain-role">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Computer System' and $property = 'WakeUpType'">
        <xsl:call-template name="wake-up-type">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Logical Disk' and $property = 'DriveType'">
        <xsl:call-template name="drive-type">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Logical Disk' and $property = 'MediaType'">
        <xsl:call-template name="media-type">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Cache Memory' and $property = 'Level'">
        <xsl:call-template name="cache-level">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Desktop Monitor' and $property = 'PowerStatus'">
        <xsl:call-template name="availability">
          <xsl:with-param name="code" select="$code"/>
          <xsl:with-param name="value" select="$value"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$class = 'Logical Disk' and ($property = 'Size' or $property = 'FreeSpace')
                      and number($code) = number($code)">
        <!-- Truncated, not rounded, to hundredths of a gigabyte. -->
        <xsl:value-of select="format-number(floor($code div 10737418.24) div 100, '0.00')"/>
        <xsl:text> </xsl:text>
        <xsl:text>@@body.unit.gb@@</xsl:text>
      </xsl:when>
      <xsl:when test="$class = 'Disk Drive' and $property = 'Size' and number($code) = number($code)">
        <xsl:value-of select="format-number($code div 1073741824, '#.0')"/>
        <xsl:text> </xsl:text>
        <xsl:text>@@body.unit.gb@@</xsl:text>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>


  <xsl:template name="domain-role">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '0'">@@body.domainRole.0@@</xsl:when>
      <xsl:when test="$code = '1'">@@body.domainRole.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.domainRole.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.domainRole.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.domainRole.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.domainRole.5@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="wake-up-type">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '0'">@@body.wakeUpType.0@@</xsl:when>
      <xsl:when test="$code = '1'">@@body.wakeUpType.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.wakeUpType.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.wakeUpType.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.wakeUpType.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.wakeUpType.5@@</xsl:when>
      <xsl:when test="$code = '6'">@@body.wakeUpType.6@@</xsl:when>
      <xsl:when test="$code = '7'">@@body.wakeUpType.7@@</xsl:when>
      <xsl:when test="$code = '8'">@@body.wakeUpType.8@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="drive-type">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '0'">@@body.driveType.0@@</xsl:when>
      <xsl:when test="$code = '1'">@@body.driveType.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.driveType.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.driveType.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.driveType.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.driveType.5@@</xsl:when>
      <xsl:when test="$code = '6'">@@body.driveType.6@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="media-type">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '0'">@@body.mediaType.0@@</xsl:when>
      <xsl:when test="$code = '1'">@@body.mediaType.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.mediaType.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.mediaType.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.mediaType.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.mediaType.5@@</xsl:when>
      <xsl:when test="$code = '6'">@@body.mediaType.6@@</xsl:when>
      <xsl:when test="$code = '7'">@@body.mediaType.7@@</xsl:when>
      <xsl:when test="$code = '8'">@@body.mediaType.8@@</xsl:when>
      <xsl:when test="$code = '9'">@@body.mediaType.9@@</xsl:when>
      <xsl:when test="$code = '10'">@@body.mediaType.10@@</xsl:when>
      <xsl:when test="$code = '11'">@@body.mediaType.11@@</xsl:when>
      <xsl:when test="$code = '12'">@@body.mediaType.12@@</xsl:when>
      <xsl:when test="$code = '13'">@@body.mediaType.13@@</xsl:when>
      <xsl:when test="$code = '14'">@@body.mediaType.14@@</xsl:when>
      <xsl:when test="$code = '15'">@@body.mediaType.15@@</xsl:when>
      <xsl:when test="$code = '16'">@@body.mediaType.16@@</xsl:when>
      <xsl:when test="$code = '17'">@@body.mediaType.17@@</xsl:when>
      <xsl:when test="$code = '18'">@@body.mediaType.18@@</xsl:when>
      <xsl:when test="$code = '19'">@@body.mediaType.19@@</xsl:when>
      <xsl:when test="$code = '20'">@@body.mediaType.20@@</xsl:when>
      <xsl:when test="$code = '21'">@@body.mediaType.21@@</xsl:when>
      <xsl:when test="$code = '22'">@@body.mediaType.22@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="cache-level">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '1'">@@body.cacheLevel.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.cacheLevel.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.cacheLevel.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.cacheLevel.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.cacheLevel.5@@</xsl:when>
      <xsl:when test="$code = '6'">@@body.cacheLevel.6@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A monitor's power status uses the device availability map. -->
  <xsl:template name="availability">
    <xsl:param name="code"/>
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="$code = '1'">@@body.availability.1@@</xsl:when>
      <xsl:when test="$code = '2'">@@body.availability.2@@</xsl:when>
      <xsl:when test="$code = '3'">@@body.availability.3@@</xsl:when>
      <xsl:when test="$code = '4'">@@body.availability.4@@</xsl:when>
      <xsl:when test="$code = '5'">@@body.availability.5@@</xsl:when>
      <xsl:when test="$code = '6'">@@body.availability.6@@</xsl:when>
      <xsl:when test="$code = '7'">@@body.availability.7@@</xsl:when>
      <xsl:when test="$code = '8'">@@body.availability.8@@</xsl:when>
      <xsl:when test="$code = '9'">@@body.availability.9@@</xsl:when>
      <xsl:when test="$code = '10'">@@body.availability.10@@</xsl:when>
      <xsl:when test="$code = '11'">@@body.availability.11@@</xsl:when>
      <xsl:when test="$code = '12'">@@body.availability.12@@</xsl:when>
      <xsl:when test="$code = '13'">@@body.availability.13@@</xsl:when>
      <xsl:when test="$code = '14'">@@body.availability.14@@</xsl:when>
      <xsl:when test="$code = '15'">@@body.availability.15@@</xsl:when>
      <xsl:when test="$code = '16'">@@body.availability.16@@</xsl:when>
      <xsl:when test="$code = '17'">@@body.availability.17@@</xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$value"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>


  <!-- The name in a table header; the collector writes an error text when WMI gave no name. -->
  <xsl:template name="instance-name">
    <xsl:choose>
      <xsl:when test="contains(@Name, 'get a value for string') and normalize-space(Caption/@Value) != ''">
        <xsl:value-of select="Caption/@Value"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="value">
          <xsl:with-param name="value" select="string(@Name)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One table per record: header Item / the given header, one striped row per property. -->
  <xsl:template name="instance-table">
    <xsl:param name="caption"/>
    <xsl:param name="header"/>
    <table>
      <xsl:if test="string($caption) != ''">
        <caption>
          <xsl:value-of select="$caption"/>
        </caption>
      </xsl:if>
      <tr>
        <th>@@body.item@@</th>
        <th>
          <xsl:copy-of select="$header"/>
        </th>
      </tr>
      <xsl:apply-templates select="*" mode="property-row"/>
    </table>
  </xsl:template>

  <xsl:template match="*" mode="property-row">
    <tr>
      <xsl:call-template name="stripe">
        <xsl:with-param name="position" select="position()"/>
      </xsl:call-template>
      <td>
        <xsl:value-of select="local-name()"/>
      </td>
      <td>
        <xsl:apply-templates select="." mode="property-value"/>
      </td>
    </tr>
  </xsl:template>

  <xsl:template name="details-header">
    <xsl:text>@@body.detailsFor@@</xsl:text>
    <xsl:text> </xsl:text>
    <xsl:call-template name="instance-name"/>
  </xsl:template>

  <!-- Tables of every record of a class; the caption goes on the first, or alone when empty. -->
  <xsl:template name="instance-tables">
    <xsl:param name="caption"/>
    <xsl:param name="class"/>
    <xsl:for-each select="$class/pseudo_Asset">
      <xsl:call-template name="instance-table">
        <xsl:with-param name="caption">
          <xsl:if test="position() = 1">
            <xsl:value-of select="$caption"/>
          </xsl:if>
        </xsl:with-param>
        <xsl:with-param name="header">
          <xsl:choose>
            <xsl:when test="../@ClassName = 'Operating System'">
              <xsl:call-template name="operating-system-header"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="details-header"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:if test="not($class/pseudo_Asset)">
      <table>
        <caption>
          <xsl:value-of select="$caption"/>
        </caption>
        <xsl:if test="not($class/Error)">
          <tr class="odd">
            <td>@@body.na@@</td>
          </tr>
        </xsl:if>
      </table>
    </xsl:if>
    <xsl:call-template name="class-errors">
      <xsl:with-param name="class" select="$class"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A class WMI could not list holds error entries instead of records. -->
  <xsl:template name="class-errors">
    <xsl:param name="class"/>
    <xsl:if test="$class/Error">
      <table>
        <tr>
          <th>@@body.error.source@@</th>
          <th>@@body.error.message@@</th>
        </tr>
        <xsl:for-each select="$class/Error">
          <tr>
            <xsl:call-template name="stripe">
              <xsl:with-param name="position" select="position()"/>
            </xsl:call-template>
            <td>
              <xsl:call-template name="value">
                <xsl:with-param name="value" select="string(@Name)"/>
              </xsl:call-template>
            </td>
            <td>
              <xsl:call-template name="value">
                <xsl:with-param name="value" select="string(@Message)"/>
              </xsl:call-template>
            </td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="class-section">
    <xsl:param name="id"/>
    <xsl:param name="caption"/>
    <xsl:param name="class"/>
    <div class="report" id="{$id}">
      <xsl:call-template name="instance-tables">
        <xsl:with-param name="caption" select="string($caption)"/>
        <xsl:with-param name="class" select="$class"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <!-- The name holds the system's caption, folder and boot partition joined by '|'. -->
  <xsl:template name="operating-system-header">
    <xsl:text>@@body.detailsFor@@</xsl:text>
    <xsl:text> </xsl:text>
    <xsl:choose>
      <xsl:when test="contains(@Name, '|')">
        <xsl:value-of select="substring-before(@Name, '|')"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="instance-name"/>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:for-each select="Name[@Type = 'Array']/Item[position() = 2 or position() = 3]">
      <br/>
      <xsl:value-of select="@Value"/>
    </xsl:for-each>
  </xsl:template>


  <!--
    Column c holds the sorted positions p with n(c-1)/3 < p <= n.c/3. One sort key serves
    both lists: a process sorts by its Name, an application by display name then key.
  -->
  <xsl:template name="three-columns">
    <xsl:param name="entries"/>
    <xsl:variable name="count" select="count($entries)"/>
    <!-- The entries are sorted once, into links; each column takes its share of them. -->
    <xsl:variable name="sortedLinks">
      <xsl:for-each select="$entries">
        <xsl:sort select="concat(self::pseudo_Asset/@Name,
                                 self::Application/Value[@Name = 'DisplayName']/@Data,
                                 self::Application/@Key)"/>
        <xsl:apply-templates select="." mode="list-link">
          <xsl:with-param name="position" select="position()"/>
        </xsl:apply-templates>
      </xsl:for-each>
    </xsl:variable>
    <!-- The engines offer the function that reads them back as nodes under different names;
         each stylesheet runs on either. -->
    <xsl:choose>
      <xsl:when test="function-available('exsl:node-set')">
        <xsl:call-template name="columns-table">
          <xsl:with-param name="links" select="exsl:node-set($sortedLinks)/*"/>
          <xsl:with-param name="count" select="$count"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="columns-table">
          <xsl:with-param name="links" select="msxsl:node-set($sortedLinks)/*"/>
          <xsl:with-param name="count" select="$count"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="columns-table">
    <xsl:param name="links"/>
    <xsl:param name="count"/>
    <table class="columns">
      <tr>
        <xsl:call-template name="column">
          <xsl:with-param name="links" select="$links"/>
          <xsl:with-param name="count" select="$count"/>
          <xsl:with-param name="column" select="1"/>
        </xsl:call-template>
        <xsl:call-template name="column">
          <xsl:with-param name="links" select="$links"/>
          <xsl:with-param name="count" select="$count"/>
          <xsl:with-param name="column" select="2"/>
        </xsl:call-template>
        <xsl:call-template name="column">
          <xsl:with-param name="links" select="$links"/>
          <xsl:with-param name="count" select="$count"/>
          <xsl:with-param name="column" select="3"/>
        </xsl:call-template>
      </tr>
    </table>
  </xsl:template>

  <xsl:template name="column">
    <xsl:param name="links"/>
    <xsl:param name="count"/>
    <xsl:param name="column"/>
    <xsl:variable name="before" select="floor($count * ($column - 1) div 3)"/>
    <xsl:variable name="last" select="floor($count * $column div 3)"/>
    <td width="33%">
      <table>
        <xsl:for-each select="$links[position() &gt; $before and position() &lt;= $last]">
          <tr>
            <xsl:call-template name="stripe">
              <xsl:with-param name="position" select="position()"/>
            </xsl:call-template>
            <td>
              <xsl:copy-of select="."/>
            </td>
          </tr>
        </xsl:for-each>
      </table>
    </td>
  </xsl:template>

  <xsl:template match="pseudo_Asset" mode="list-link">
    <xsl:param name="position"/>
    <xsl:call-template name="report-link">
      <xsl:with-param name="report" select="concat(@Name, $position)"/>
      <xsl:with-param name="tree" select="concat(@Name, $position)"/>
      <xsl:with-param name="branch" select="'Processes'"/>
      <xsl:with-param name="label" select="string(@Name)"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Application" mode="list-link">
    <xsl:param name="position"/>
    <xsl:call-template name="report-link">
      <xsl:with-param name="report" select="concat('A', $position)"/>
      <xsl:with-param name="tree" select="concat('A', $position)"/>
      <xsl:with-param name="branch" select="'Applications'"/>
      <xsl:with-param name="label">
        <xsl:call-template name="application-name"/>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="application-name">
    <xsl:variable name="displayName" select="string(Value[@Name = 'DisplayName']/@Data)"/>
    <xsl:choose>
      <xsl:when test="normalize-space($displayName) != ''">
        <xsl:value-of select="$displayName"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="@Key"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>


  <xsl:template name="summary-section">
    <div class="report" id="summary">
      <xsl:if test="/_/Machine/Error[@ErrCode = 'NO_WMI']">
        <xsl:call-template name="wmi-notice"/>
      </xsl:if>
      <xsl:call-template name="meta-data"/>
      <xsl:if test="$softwareClass">
        <xsl:call-template name="software-summary"/>
      </xsl:if>
      <xsl:call-template name="machine-summary"/>
      <xsl:call-template name="operating-system-summary"/>
      <xsl:apply-templates select="$classesInReportOrder" mode="summary"/>
    </div>
  </xsl:template>

  <xsl:template name="wmi-notice">
    <table class="notice">
      <caption>@@body.wmi.title@@</caption>
      <tr class="odd">
        <td>@@body.wmi.intro@@</td>
      </tr>
      <tr>
        <td>
          <ul>
            <li>@@body.wmi.machine@@</li>
            <li>@@body.wmi.hardware@@</li>
            <li>@@body.wmi.os@@</li>
            <li>@@body.wmi.networking@@</li>
            <li>@@body.wmi.processes@@</li>
          </ul>
        </td>
      </tr>
      <tr class="odd">
        <td>@@body.wmi.advice@@</td>
      </tr>
    </table>
  </xsl:template>

  <!-- Contact details only when the report was made for support. -->
  <xsl:template name="meta-data">
    <xsl:variable name="forSupport">
      <xsl:call-template name="is-true">
        <xsl:with-param name="value" select="string(/_/Report/ForSupport/@Value)"/>
      </xsl:call-template>
    </xsl:variable>
    <table>
      <caption>@@body.summary.title@@</caption>
      <tr>
        <th colspan="2">@@body.summary.metaData@@</th>
      </tr>
      <xsl:for-each select="/_/Report/*[self::Report_Time or self::Wrkst_Name
                            or ($forSupport = 'true'
                                and (self::TrackingID or self::Contact_Name or self::Phone or self::Email))]">
        <xsl:call-template name="pair-row">
          <xsl:with-param name="position" select="position()"/>
          <xsl:with-param name="label">
            <xsl:choose>
              <xsl:when test="self::TrackingID">@@body.meta.trackingId@@</xsl:when>
              <xsl:when test="self::Contact_Name">@@body.meta.contactName@@</xsl:when>
              <xsl:when test="self::Phone">@@body.meta.phone@@</xsl:when>
              <xsl:when test="self::Email">@@body.meta.email@@</xsl:when>
              <xsl:when test="self::Report_Time">@@body.meta.reportTime@@</xsl:when>
              <xsl:otherwise>@@body.meta.workstation@@</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
          <xsl:with-param name="content">
            <xsl:call-template name="value">
              <xsl:with-param name="value" select="string(@Value)"/>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:for-each>
    </table>
  </xsl:template>

  <xsl:template name="software-summary">
    <table>
      <caption>
        <xsl:call-template name="report-link">
          <xsl:with-param name="report" select="'veltronaSoftware'"/>
          <xsl:with-param name="tree" select="'IIVeltrona Software'"/>
          <xsl:with-param name="branch" select="'Veltrona Software'"/>
          <xsl:with-param name="label">@@body.software.title@@</xsl:with-param>
        </xsl:call-template>
      </caption>
      <xsl:call-template name="product-links"/>
    </table>
  </xsl:template>

  <xsl:template name="product-links">
    <xsl:for-each select="$softwareClass/*">
      <tr>
        <xsl:call-template name="stripe">
          <xsl:with-param name="position" select="position()"/>
        </xsl:call-template>
        <td>
          <xsl:call-template name="report-link">
            <xsl:with-param name="report" select="string(@Name)"/>
            <xsl:with-param name="tree" select="string(@Name)"/>
            <xsl:with-param name="branch" select="'Veltrona Software'"/>
            <xsl:with-param name="label" select="string(@Name)"/>
          </xsl:call-template>
        </td>
      </tr>
    </xsl:for-each>
    <xsl:call-template name="no-rows">
      <xsl:with-param name="rows" select="$softwareClass/*"/>
      <xsl:with-param name="columns" select="1"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="machine-summary">
    <xsl:variable name="system" select="key('classByName', 'Computer System')[1]/pseudo_Asset[1]"/>
    <table>
      <caption>
        <xsl:call-template name="report-link">
          <xsl:with-param name="report" select="'computerSystem'"/>
          <xsl:with-param name="tree" select="'Machine'"/>
          <xsl:with-param name="label">@@body.machine.title@@</xsl:with-param>
        </xsl:call-template>
      </caption>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="1"/>
        <xsl:with-param name="label">@@body.machine.computerName@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:choose>
            <xsl:when test="normalize-space($system/Name/@Value) != ''">
              <xsl:value-of select="$system/Name/@Value"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="value">
                <xsl:with-param name="value" select="string($system/@Name)"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="2"/>
        <xsl:with-param name="label">@@body.machine.domainRole@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/DomainRole"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="3"/>
        <xsl:with-param name="label">@@body.machine.domain@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:choose>
            <xsl:when test="not($system)">@@body.na@@</xsl:when>
            <xsl:when test="normalize-space($system/Domain/@Value) = ''">@@body.machine.noDomain@@</xsl:when>
            <xsl:otherwise>
              <xsl:value-of select="$system/Domain/@Value"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="4"/>
        <xsl:with-param name="label">@@body.machine.bootupState@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/BootupState"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="5"/>
        <xsl:with-param name="label">@@body.machine.sessionLogin@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/UserName"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="6"/>
        <xsl:with-param name="label">@@body.manufacturer@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/Manufacturer"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="7"/>
        <xsl:with-param name="label">@@body.model@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/Model"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template name="operating-system-summary">
    <xsl:variable name="system" select="key('classByName', 'Operating System')[1]/pseudo_Asset[1]"/>
    <table>
      <caption>
        <xsl:call-template name="report-link">
          <xsl:with-param name="report" select="'operatingSystem'"/>
          <xsl:with-param name="tree" select="'Operating System'"/>
          <xsl:with-param name="label">@@body.os.title@@</xsl:with-param>
        </xsl:call-template>
      </caption>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="1"/>
        <xsl:with-param name="label">@@body.os.title@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="value">
            <xsl:with-param name="value" select="string($system/Caption/@Value)"/>
          </xsl:call-template>
          <xsl:if test="normalize-space($system/Version/@Value) != ''">
            <xsl:text> (</xsl:text>
            <xsl:text>@@body.os.build@@</xsl:text>
            <xsl:text> </xsl:text>
            <xsl:value-of select="$system/Version/@Value"/>
            <xsl:text>)</xsl:text>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="2"/>
        <xsl:with-param name="label">@@body.os.servicePack@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/CSDVersion"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="3"/>
        <xsl:with-param name="label">@@body.os.registeredUser@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/RegisteredUser"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="4"/>
        <xsl:with-param name="label">@@body.os.organization@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/Organization"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="5"/>
        <xsl:with-param name="label">@@body.os.serialNumber@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="property">
            <xsl:with-param name="node" select="$system/SerialNumber"/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>


  <xsl:template match="Class" mode="summary"/>

  <xsl:template match="Class[@ClassName = 'Desktop Monitor']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'desktopMonitor'"/>
        <xsl:with-param name="tree" select="'Desktop Monitor'"/>
        <xsl:with-param name="label">@@body.monitor.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.name@@</th>
        <th>@@body.manufacturer@@</th>
        <th>@@body.monitor.type@@</th>
        <th>@@body.monitor.resolution@@</th>
        <th>@@body.monitor.powerStatus@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Caption"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="MonitorManufacturer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="MonitorType"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="ScreenWidth"/>
            </xsl:call-template>
            <xsl:text> </xsl:text>
            <xsl:text>@@body.monitor.by@@</xsl:text>
            <xsl:text> </xsl:text>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="ScreenHeight"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="PowerStatus"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="5"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <!-- Disks first, then the CD/DVD and floppy drives, in the same five columns. -->
  <xsl:template match="Class[@ClassName = 'Disk Drive']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'diskDrive'"/>
        <xsl:with-param name="tree" select="'Physical Drives'"/>
        <xsl:with-param name="label">@@body.drives.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.drives.size@@</th>
        <th>@@body.drives.interface@@</th>
        <th>@@body.description@@</th>
        <th>@@body.manufacturer@@</th>
        <th>@@body.model@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Size"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="InterfaceType"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Description"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Manufacturer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Model"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="5"/>
      </xsl:call-template>
      <xsl:call-template name="removable-drives">
        <xsl:with-param name="drives" select="key('classByName', 'CDROM Drive')/pseudo_Asset"/>
        <xsl:with-param name="label">@@body.drives.cdrom@@</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="removable-drives">
        <xsl:with-param name="drives" select="key('classByName', 'Floppy Drive')/pseudo_Asset"/>
        <xsl:with-param name="label">@@body.drives.floppy@@</xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template name="removable-drives">
    <xsl:param name="drives"/>
    <xsl:param name="label"/>
    <xsl:if test="$drives">
      <tr>
        <th colspan="3">
          <xsl:value-of select="$label"/>
        </th>
        <th>@@body.manufacturer@@</th>
        <th>@@body.model@@</th>
      </tr>
      <xsl:for-each select="$drives">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td colspan="3">
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Name"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Manufacturer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Model"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>

  <!-- The machine's memory line follows the volumes. -->
  <xsl:template match="Class[@ClassName = 'Logical Disk']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'logicalDisk'"/>
        <xsl:with-param name="tree" select="'Logical Drives'"/>
        <xsl:with-param name="label">@@body.logical.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.name@@</th>
        <th>@@body.description@@</th>
        <th>@@body.logical.fileSystem@@</th>
        <th>@@body.drives.size@@</th>
        <th>@@body.logical.freeSpace@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="volume-name"/>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Description"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:choose>
              <xsl:when test="normalize-space(FileSystem/@Value) != ''">
                <xsl:text>(</xsl:text>
                <xsl:value-of select="FileSystem/@Value"/>
                <xsl:text>)</xsl:text>
              </xsl:when>
              <xsl:otherwise>@@body.na@@</xsl:otherwise>
            </xsl:choose>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Size"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="FreeSpace"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="5"/>
      </xsl:call-template>
    </table>
    <xsl:call-template name="memory-summary"/>
  </xsl:template>

  <!-- The machine's total memory, which the scan reads without WMI. -->
  <xsl:template name="memory-summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'physicalMemory'"/>
        <!-- The tree lists memory only when the report holds its class. -->
        <xsl:with-param name="tree">
          <xsl:if test="key('classByName', 'Physical Memory')">Physical Memory</xsl:if>
        </xsl:with-param>
        <xsl:with-param name="label">@@body.memory.title@@</xsl:with-param>
      </xsl:call-template>
      <xsl:call-template name="pair-row">
        <xsl:with-param name="position" select="1"/>
        <xsl:with-param name="label">@@body.memory.total@@</xsl:with-param>
        <xsl:with-param name="content">
          <xsl:call-template name="value">
            <xsl:with-param name="value" select="string(/_/Machine/@AvailMem)"/>
          </xsl:call-template>
          <xsl:if test="normalize-space(/_/Machine/@AvailMem) != ''">
            <xsl:text> </xsl:text>
            <xsl:text>@@body.unit.mb@@</xsl:text>
          </xsl:if>
        </xsl:with-param>
      </xsl:call-template>
    </table>
  </xsl:template>

  <!-- Memory normally follows the volumes; without them it stands in its own place. -->
  <xsl:template match="Class[@ClassName = 'Physical Memory']" mode="summary">
    <xsl:if test="not(key('classByName', 'Logical Disk'))">
      <xsl:call-template name="memory-summary"/>
    </xsl:if>
  </xsl:template>

  <xsl:template name="volume-name">
    <xsl:choose>
      <xsl:when test="normalize-space(Name/@Value) != ''">
        <xsl:value-of select="Name/@Value"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="value">
          <xsl:with-param name="value" select="string(@Name)"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'Cache Memory']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'cacheMemory'"/>
        <xsl:with-param name="tree" select="'Cache'"/>
        <xsl:with-param name="label">@@body.cache.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.cache.size@@</th>
        <th>@@body.cache.level@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="InstalledSize"/>
            </xsl:call-template>
            <xsl:if test="normalize-space(InstalledSize/@Value) != ''">
              <xsl:text> </xsl:text>
              <xsl:text>@@body.unit.kb@@</xsl:text>
            </xsl:if>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Level"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="2"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'Processor']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'processor'"/>
        <xsl:with-param name="tree" select="'CPU'"/>
        <xsl:with-param name="label">@@body.cpu.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.name@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Name"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="1"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'BIOS']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'BIOS'"/>
        <xsl:with-param name="tree" select="'BIOS'"/>
        <xsl:with-param name="label">@@body.bios.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.manufacturer@@</th>
        <th>@@body.bios.version@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Manufacturer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Version"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="2"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'Base Board']" mode="summary">
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'baseBoard'"/>
        <xsl:with-param name="tree" select="'Motherboard'"/>
        <xsl:with-param name="label">@@body.board.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.manufacturer@@</th>
        <th>@@body.board.product@@</th>
      </tr>
      <xsl:for-each select="pseudo_Asset">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Manufacturer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Product"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="pseudo_Asset"/>
        <xsl:with-param name="columns" select="2"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <!-- Only adapters bound to IP are connections. -->
  <xsl:template match="Class[@ClassName = 'Network Adapter Configuration']" mode="summary">
    <xsl:variable name="connected"
        select="pseudo_Asset[normalize-space(IPEnabled/@Value) != ''
                and contains($trueWords, concat('|', normalize-space(IPEnabled/@Value), '|'))]"/>
    <table>
      <xsl:call-template name="hardware-link">
        <xsl:with-param name="report" select="'networkAdapters'"/>
        <xsl:with-param name="tree" select="'Network Connections'"/>
        <xsl:with-param name="label">@@body.network.title@@</xsl:with-param>
      </xsl:call-template>
      <tr>
        <th>@@body.description@@</th>
        <th>@@body.network.ipAddress@@</th>
        <th>@@body.network.subnet@@</th>
        <th>@@body.network.mac@@</th>
        <th>@@body.network.wins@@</th>
        <th>@@body.network.dhcp@@</th>
        <th>@@body.network.dns@@</th>
      </tr>
      <xsl:for-each select="$connected">
        <tr>
          <xsl:call-template name="stripe">
            <xsl:with-param name="position" select="position()"/>
          </xsl:call-template>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="Description"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="IPAddress"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="IPSubnet"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="MACAddress"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="WINSPrimaryServer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="DHCPServer"/>
            </xsl:call-template>
          </td>
          <td>
            <xsl:call-template name="property">
              <xsl:with-param name="node" select="DNSServerSearchOrder"/>
            </xsl:call-template>
          </td>
        </tr>
      </xsl:for-each>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="$connected"/>
        <xsl:with-param name="columns" select="7"/>
      </xsl:call-template>
    </table>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'Process']" mode="summary">
    <table>
      <caption>
        <xsl:call-template name="report-link">
          <xsl:with-param name="report" select="'process'"/>
          <xsl:with-param name="tree" select="'IIProcesses'"/>
          <xsl:with-param name="branch" select="'Processes'"/>
          <xsl:with-param name="label">@@body.process.title@@</xsl:with-param>
        </xsl:call-template>
      </caption>
      <tr class="odd">
        <td>
          <xsl:call-template name="process-count"/>
        </td>
      </tr>
    </table>
    <xsl:copy-of select="$processColumns"/>
  </xsl:template>

  <xsl:template name="process-count">
    <xsl:value-of select="count($processes)"/>
    <xsl:text> </xsl:text>
    <xsl:text>@@body.process.running@@</xsl:text>
  </xsl:template>

  <xsl:template match="Class[@ClassName = 'RegistryApplications']" mode="summary">
    <table>
      <caption>
        <xsl:call-template name="report-link">
          <xsl:with-param name="report" select="'applications'"/>
          <xsl:with-param name="tree" select="'IIApplications'"/>
          <xsl:with-param name="branch" select="'Applications'"/>
          <xsl:with-param name="label">@@body.apps.title@@</xsl:with-param>
        </xsl:call-template>
      </caption>
    </table>
    <xsl:copy-of select="$applicationColumns"/>
  </xsl:template>


  <xsl:template name="software-section">
    <div class="report" id="veltronaSoftware">
      <table>
        <caption>@@body.software.title@@</caption>
        <xsl:call-template name="product-links"/>
      </table>
    </div>
  </xsl:template>

  <xsl:template match="*" mode="product-section">
    <div class="report" id="{@Name}">
      <table>
        <caption>
          <xsl:call-template name="value">
            <xsl:with-param name="value" select="string(@Name)"/>
          </xsl:call-template>
        </caption>
        <xsl:if test="string(@EmptyTable) = ''">
          <tr>
            <th>@@body.item@@</th>
            <th>@@body.value@@</th>
          </tr>
        </xsl:if>
        <xsl:apply-templates select="*" mode="product-row"/>
      </table>
    </div>
  </xsl:template>

  <xsl:template match="*" mode="product-row">
    <tr>
      <xsl:call-template name="stripe">
        <xsl:with-param name="position" select="position()"/>
      </xsl:call-template>
      <td>
        <xsl:call-template name="value">
          <xsl:with-param name="value" select="string(@Name)"/>
        </xsl:call-template>
      </td>
      <td>
        <xsl:apply-templates select="." mode="product-value"/>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="*" mode="product-value">
    <xsl:call-template name="value">
      <xsl:with-param name="value" select="string(@Value)"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="*[@Type = 'List-One-Column']" mode="product-value">
    <xsl:for-each select="*">
      <xsl:if test="position() != 1">
        <br/>
      </xsl:if>
      <xsl:call-template name="value">
        <xsl:with-param name="value" select="string(@Value)"/>
      </xsl:call-template>
    </xsl:for-each>
    <xsl:if test="not(*)">@@body.na@@</xsl:if>
  </xsl:template>

  <xsl:template match="*[@Type = 'List-Two-Column']" mode="product-value">
    <table>
      <tr>
        <th>@@body.item@@</th>
        <th>@@body.value@@</th>
      </tr>
      <xsl:apply-templates select="*" mode="product-row"/>
      <xsl:call-template name="no-rows">
        <xsl:with-param name="rows" select="*"/>
        <xsl:with-param name="columns" select="2"/>
      </xsl:call-template>
    </table>
  </xsl:template>


  <xsl:template name="hardware-section">
    <xsl:variable name="hardware"
        select="$classesInReportOrder[not(@ClassName = 'Process' or @ClassName = 'RegistryApplications')]"/>
    <div class="report" id="hardware">
      <table>
        <caption>@@body.hardware.title@@</caption>
        <xsl:if test="not(/_/Machine/Class[@ClassName = 'Desktop Monitor' or @ClassName = 'Disk Drive'
                      or @ClassName = 'Logical Disk' or @ClassName = 'Cache Memory'
                      or @ClassName = 'Processor' or @ClassName = 'BIOS' or @ClassName = 'Base Board'
                      or @ClassName = 'Network Adapter Configuration'])">
          <tr class="odd">
            <td>@@body.na@@</td>
          </tr>
        </xsl:if>
      </table>
      <xsl:apply-templates select="$hardware" mode="summary"/>
    </div>
  </xsl:template>

  <!-- The motherboard, then its disk controllers, on-board devices and IRQs. -->
  <xsl:template name="base-board-section">
    <xsl:variable name="controllers"
        select="key('classByName', 'IDE Controller') | key('classByName', 'SCSI Controller')"/>
    <xsl:variable name="devices" select="key('classByName', 'On Board Device')"/>
    <xsl:variable name="irqs" select="key('classByName', 'IRQ Resource')"/>
    <div class="report" id="baseBoard">
      <xsl:call-template name="instance-tables">
        <xsl:with-param name="caption">@@body.board.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Base Board')"/>
      </xsl:call-template>
      <xsl:if test="$controllers">
        <table>
          <caption>@@body.board.controllers@@</caption>
          <tr>
            <th>@@body.description@@</th>
            <th>@@body.manufacturer@@</th>
            <th>@@body.board.pnpDeviceId@@</th>
            <th>@@body.status@@</th>
          </tr>
          <xsl:for-each select="$controllers/pseudo_Asset">
            <tr>
              <xsl:call-template name="stripe">
                <xsl:with-param name="position" select="position()"/>
              </xsl:call-template>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Description"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Manufacturer"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="PNPDeviceID"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Status"/>
                </xsl:call-template>
              </td>
            </tr>
          </xsl:for-each>
          <xsl:call-template name="no-rows">
            <xsl:with-param name="rows" select="$controllers/pseudo_Asset"/>
            <xsl:with-param name="columns" select="4"/>
          </xsl:call-template>
        </table>
        <xsl:call-template name="class-errors">
          <xsl:with-param name="class" select="$controllers"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:if test="$devices">
        <table>
          <caption>@@body.board.onBoard@@</caption>
          <tr>
            <th>@@body.description@@</th>
            <th>@@body.board.deviceType@@</th>
            <th>@@body.board.enabled@@</th>
          </tr>
          <xsl:for-each select="$devices/pseudo_Asset">
            <tr>
              <xsl:call-template name="stripe">
                <xsl:with-param name="position" select="position()"/>
              </xsl:call-template>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Description"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="DeviceType"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Enabled"/>
                </xsl:call-template>
              </td>
            </tr>
          </xsl:for-each>
          <xsl:call-template name="no-rows">
            <xsl:with-param name="rows" select="$devices/pseudo_Asset"/>
            <xsl:with-param name="columns" select="3"/>
          </xsl:call-template>
        </table>
        <xsl:call-template name="class-errors">
          <xsl:with-param name="class" select="$devices"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:if test="$irqs">
        <table>
          <caption>@@body.board.irq@@</caption>
          <tr>
            <th>@@body.description@@</th>
            <th>@@body.board.irqHardware@@</th>
          </tr>
          <xsl:for-each select="$irqs/pseudo_Asset">
            <tr>
              <xsl:call-template name="stripe">
                <xsl:with-param name="position" select="position()"/>
              </xsl:call-template>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Description"/>
                </xsl:call-template>
              </td>
              <td>
                <xsl:call-template name="property">
                  <xsl:with-param name="node" select="Hardware"/>
                </xsl:call-template>
              </td>
            </tr>
          </xsl:for-each>
          <xsl:call-template name="no-rows">
            <xsl:with-param name="rows" select="$irqs/pseudo_Asset"/>
            <xsl:with-param name="columns" select="2"/>
          </xsl:call-template>
        </table>
        <xsl:call-template name="class-errors">
          <xsl:with-param name="class" select="$irqs"/>
        </xsl:call-template>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template name="disk-drive-section">
    <xsl:variable name="cdDrives" select="key('classByName', 'CDROM Drive')"/>
    <xsl:variable name="floppyDrives" select="key('classByName', 'Floppy Drive')"/>
    <div class="report" id="diskDrive">
      <xsl:call-template name="instance-tables">
        <xsl:with-param name="caption">@@body.drives.title@@</xsl:with-param>
        <xsl:with-param name="class" select="key('classByName', 'Disk Drive')"/>
      </xsl:call-template>
      <xsl:if test="$cdDrives/*">
        <xsl:call-template name="instance-tables">
          <xsl:with-param name="caption">@@body.drives.cdrom@@</xsl:with-param>
          <xsl:with-param name="class" select="$cdDrives"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:if test="$floppyDrives/*">
        <xsl:call-template name="instance-tables">
          <xsl:with-param name="caption">@@body.drives.floppy@@</xsl:with-param>
          <xsl:with-param name="class" select="$floppyDrives"/>
        </xsl:call-template>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- One table per volume, headed with its name, file system and label. -->
  <xsl:template name="logical-disk-section">
    <xsl:variable name="class" select="key('classByName', 'Logical Disk')"/>
    <div class="report" id="logicalDisk">
      <table>
        <caption>@@body.logical.sectionTitle@@</caption>
        <xsl:if test="not($class/pseudo_Asset) and not($class/Error)">
          <tr class="odd">
            <td>@@body.na@@</td>
          </tr>
        </xsl:if>
      </table>
      <xsl:for-each select="$class/pseudo_Asset">
        <xsl:call-template name="instance-table">
          <xsl:with-param name="header">
            <xsl:text>@@body.logical.disk@@</xsl:text>
            <xsl:text> (</xsl:text>
            <xsl:call-template name="volume-name"/>
            <xsl:text>) - </xsl:text>
            <xsl:choose>
              <xsl:when test="normalize-space(FileSystem/@Value) != ''">
                <xsl:value-of select="FileSystem/@Value"/>
              </xsl:when>
              <xsl:otherwise>@@body.logical.noFileSystem@@</xsl:otherwise>
            </xsl:choose>
            <xsl:text> - </xsl:text>
            <xsl:choose>
              <xsl:when test="normalize-space(VolumeName/@Value) != ''">
                <xsl:value-of select="VolumeName/@Value"/>
              </xsl:when>
              <xsl:otherwise>@@body.logical.noLabel@@</xsl:otherwise>
            </xsl:choose>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:for-each>
      <xsl:call-template name="class-errors">
        <xsl:with-param name="class" select="$class"/>
      </xsl:call-template>
    </div>
  </xsl:template>


  <xsl:template name="process-sections">
    <div class="report" id="process">
      <table>
        <caption>@@body.process.title@@</caption>
        <tr class="odd">
          <td>
            <xsl:call-template name="process-count"/>
          </td>
        </tr>
      </table>
      <xsl:copy-of select="$processColumns"/>
    </div>
    <xsl:for-each select="$processes">
      <xsl:sort select="@Name"/>
      <div class="report" id="{concat(@Name, position())}">
        <xsl:call-template name="instance-table">
          <xsl:with-param name="header">
            <xsl:text>@@body.process.detailsFor@@</xsl:text>
            <xsl:text> '</xsl:text>
            <xsl:choose>
              <xsl:when test="normalize-space(Caption/@Value) != ''">
                <xsl:value-of select="Caption/@Value"/>
              </xsl:when>
              <xsl:otherwise>
                <xsl:call-template name="instance-name"/>
              </xsl:otherwise>
            </xsl:choose>
            <xsl:text>' </xsl:text>
            <xsl:text>@@body.process.process@@</xsl:text>
          </xsl:with-param>
        </xsl:call-template>
      </div>
    </xsl:for-each>
  </xsl:template>

  <xsl:template name="application-sections">
    <xsl:if test="$part != 'details'">
      <div class="report" id="applications">
        <table>
          <caption>@@body.apps.title@@</caption>
          <tr class="odd">
            <td>@@body.apps.note@@</td>
          </tr>
        </table>
        <xsl:copy-of select="$applicationColumns"/>
      </div>
    </xsl:if>
    <xsl:if test="$part != 'head'">
      <xsl:for-each select="$applications">
        <xsl:sort select="concat(Value[@Name = 'DisplayName']/@Data, @Key)"/>
        <div class="report" id="{concat('A', position())}">
          <table>
            <tr>
              <th>@@body.item@@</th>
              <th>
                <xsl:text>@@body.apps.application@@</xsl:text>
                <xsl:text> '</xsl:text>
                <xsl:call-template name="application-name"/>
                <xsl:text>'</xsl:text>
              </th>
            </tr>
            <xsl:apply-templates select="Value" mode="registry-row"/>
          </table>
        </div>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>

  <xsl:template match="Value" mode="registry-row">
    <tr>
      <xsl:call-template name="stripe">
        <xsl:with-param name="position" select="position()"/>
      </xsl:call-template>
      <td>
        <xsl:call-template name="value">
          <xsl:with-param name="value" select="string(@Name)"/>
        </xsl:call-template>
      </td>
      <td>
        <xsl:choose>
          <xsl:when test="@Type = 'Array'">
            <xsl:for-each select="Item">
              <xsl:if test="position() != 1">
                <br/>
              </xsl:if>
              <xsl:call-template name="registry-data">
                <xsl:with-param name="data" select="string(@Data)"/>
              </xsl:call-template>
            </xsl:for-each>
            <xsl:if test="not(Item)">@@body.na@@</xsl:if>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="registry-data">
              <xsl:with-param name="data" select="string(@Data)"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!--
    Registry data with a web address: the part from "http://" on becomes a link opening a new
    window. The href always starts with "http://", so no other scheme can get in.
  -->
  <xsl:template name="registry-data">
    <xsl:param name="data"/>
    <xsl:choose>
      <xsl:when test="normalize-space($data) = ''">@@body.na@@</xsl:when>
      <xsl:when test="contains($data, 'http://')">
        <xsl:variable name="address" select="concat('http://', substring-after($data, 'http://'))"/>
        <xsl:value-of select="substring-before($data, 'http://')"/>
        <a href="{$address}" target="_blank" rel="noopener noreferrer">
          <xsl:value-of select="$address"/>
        </a>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$data"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
