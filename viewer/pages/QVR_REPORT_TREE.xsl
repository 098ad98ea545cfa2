<?xml version="1.0" encoding="UTF-8"?>
<!--
  Navigation tree of the report viewer's left frame. Every entry links to Contents.htm in
  frame REPORT; the page scripts of xmlTree.htm read the section and branch to show from
  the data- attributes, so no report value ever enters script text.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" omit-xml-declaration="yes" indent="no"/>

  <!-- A class written twice would give duplicate entry ids: only its first section counts. -->
  <xsl:key name="classByName" match="/_/Machine/Class" use="@ClassName"/>

  <xsl:template match="/">
    <table class="tree" cellspacing="0" cellpadding="0">
      <tbody>
        <tr>
          <td>
            <xsl:call-template name="leaf">
              <xsl:with-param name="entry" select="'Summary'"/>
              <xsl:with-param name="section" select="'summary'"/>
              <xsl:with-param name="label">@@tree.summary@@</xsl:with-param>
              <xsl:with-param name="title">@@tree.summary.title@@</xsl:with-param>
            </xsl:call-template>
            <xsl:apply-templates select="key('classByName', 'Veltrona Software')[1]" mode="products"/>
            <xsl:call-template name="leaf">
              <xsl:with-param name="entry" select="'Machine'"/>
              <xsl:with-param name="section" select="'computerSystem'"/>
              <xsl:with-param name="label">@@tree.machine@@</xsl:with-param>
              <xsl:with-param name="title">@@tree.machine.title@@</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="leaf">
              <xsl:with-param name="entry" select="'Operating System'"/>
              <xsl:with-param name="section" select="'operatingSystem'"/>
              <xsl:with-param name="label">@@tree.operatingSystem@@</xsl:with-param>
              <xsl:with-param name="title">@@tree.operatingSystem.title@@</xsl:with-param>
            </xsl:call-template>
            <xsl:call-template name="hardware"/>
            <xsl:call-template name="processes"/>
            <xsl:call-template name="applications"/>
          </td>
        </tr>
      </tbody>
    </table>
  </xsl:template>

  <xsl:template name="leaf">
    <xsl:param name="entry"/>
    <xsl:param name="section"/>
    <xsl:param name="label"/>
    <xsl:param name="title"/>
    <div class="leaf">
      <img src="doc.gif" alt=""/>
      <xsl:text> </xsl:text>
      <a id="{$entry}" href="Contents.htm#top" target="REPORT" title="{$title}" data-report="{$section}"
         onclick="return leafClicked(this)">
        <xsl:value-of select="$label"/>
      </a>
    </div>
  </xsl:template>

  <!-- The label line of a branch; its leaves follow in a div with the branch id. -->
  <xsl:template name="branchTrigger">
    <xsl:param name="branch"/>
    <xsl:param name="section"/>
    <xsl:param name="label"/>
    <xsl:param name="title"/>
    <div class="trigger">
      <img id="I{$branch}" src="closed.gif" alt="" data-branch="{$branch}" onclick="return iconClicked(this)"/>
      <xsl:text> </xsl:text>
      <a id="II{$branch}" href="Contents.htm#top" target="REPORT" title="{$title}" data-branch="{$branch}"
         data-report="{$section}" onclick="return branchClicked(this)">
        <xsl:value-of select="$label"/>
      </a>
    </div>
  </xsl:template>

  <!-- Products keep the order the report lists them in. -->
  <xsl:template match="Class" mode="products">
    <xsl:call-template name="branchTrigger">
      <xsl:with-param name="branch" select="'Veltrona Software'"/>
      <xsl:with-param name="section" select="'veltronaSoftware'"/>
      <xsl:with-param name="label">@@tree.veltronaSoftware@@</xsl:with-param>
      <xsl:with-param name="title">@@tree.veltronaSoftware.title@@</xsl:with-param>
    </xsl:call-template>
    <div class="branch" id="Veltrona Software">
      <xsl:for-each select="*">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="@Name"/>
          <xsl:with-param name="section" select="@Name"/>
          <xsl:with-param name="label">
            <xsl:call-template name="nameOrUnnamed">
              <xsl:with-param name="name" select="@Name"/>
            </xsl:call-template>
          </xsl:with-param>
          <xsl:with-param name="title" select="@Name"/>
        </xsl:call-template>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template name="hardware">
    <xsl:call-template name="branchTrigger">
      <xsl:with-param name="branch" select="'Hardware'"/>
      <xsl:with-param name="section" select="'hardware'"/>
      <xsl:with-param name="label">@@tree.hardware@@</xsl:with-param>
      <xsl:with-param name="title">@@tree.hardware.title@@</xsl:with-param>
    </xsl:call-template>
    <div class="branch" id="Hardware">
      <xsl:apply-templates mode="hardware"
          select="/_/Machine/Class[generate-id() = generate-id(key('classByName', @ClassName)[1])]"/>
    </div>
  </xsl:template>

  <!-- Hardware leaves appear in report order, one for each class the report holds. -->
  <xsl:template match="Class" mode="hardware">
    <xsl:choose>
      <xsl:when test="@ClassName = 'Desktop Monitor'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Desktop Monitor'"/>
          <xsl:with-param name="section" select="'desktopMonitor'"/>
          <xsl:with-param name="label">@@tree.desktopMonitor@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.desktopMonitor.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Disk Drive'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Physical Drives'"/>
          <xsl:with-param name="section" select="'diskDrive'"/>
          <xsl:with-param name="label">@@tree.diskDrive@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.diskDrive.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Logical Disk'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Logical Drives'"/>
          <xsl:with-param name="section" select="'logicalDisk'"/>
          <xsl:with-param name="label">@@tree.logicalDisk@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.logicalDisk.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Physical Memory'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Physical Memory'"/>
          <xsl:with-param name="section" select="'physicalMemory'"/>
          <xsl:with-param name="label">@@tree.physicalMemory@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.physicalMemory.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Cache Memory'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Cache'"/>
          <xsl:with-param name="section" select="'cacheMemory'"/>
          <xsl:with-param name="label">@@tree.cacheMemory@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.cacheMemory.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Processor'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'CPU'"/>
          <xsl:with-param name="section" select="'processor'"/>
          <xsl:with-param name="label">@@tree.processor@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.processor.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'BIOS'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'BIOS'"/>
          <xsl:with-param name="section" select="'BIOS'"/>
          <xsl:with-param name="label">@@tree.bios@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.bios.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Base Board'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Motherboard'"/>
          <xsl:with-param name="section" select="'baseBoard'"/>
          <xsl:with-param name="label">@@tree.baseBoard@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.baseBoard.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="@ClassName = 'Network Adapter Configuration'">
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="'Network Connections'"/>
          <xsl:with-param name="section" select="'networkAdapters'"/>
          <xsl:with-param name="label">@@tree.networkAdapters@@</xsl:with-param>
          <xsl:with-param name="title">@@tree.networkAdapters.title@@</xsl:with-param>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- Entry and section ids carry the position in the sorted list, so equal names stay apart. -->
  <xsl:template name="processes">
    <xsl:call-template name="branchTrigger">
      <xsl:with-param name="branch" select="'Processes'"/>
      <xsl:with-param name="section" select="'process'"/>
      <xsl:with-param name="label">@@tree.process@@</xsl:with-param>
      <xsl:with-param name="title">@@tree.process.title@@</xsl:with-param>
    </xsl:call-template>
    <div class="branch" id="Processes">
      <xsl:for-each select="/_/Machine/Class[@ClassName = 'Process']/pseudo_Asset">
        <xsl:sort select="@Name"/>
        <xsl:variable name="id" select="concat(@Name, position())"/>
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="$id"/>
          <xsl:with-param name="section" select="$id"/>
          <xsl:with-param name="label">
            <xsl:call-template name="nameOrUnnamed">
              <xsl:with-param name="name" select="@Name"/>
            </xsl:call-template>
          </xsl:with-param>
          <xsl:with-param name="title" select="@Name"/>
        </xsl:call-template>
      </xsl:for-each>
    </div>
  </xsl:template>

  <xsl:template name="applications">
    <xsl:call-template name="branchTrigger">
      <xsl:with-param name="branch" select="'Applications'"/>
      <xsl:with-param name="section" select="'applications'"/>
      <xsl:with-param name="label">@@tree.applications@@</xsl:with-param>
      <xsl:with-param name="title">@@tree.applications.title@@</xsl:with-param>
    </xsl:call-template>
    <div class="branch" id="Applications">
      <xsl:for-each select="/_/Machine/Class[@ClassName = 'RegistryApplications']/Application">
        <xsl:sort select="concat(Value[@Name = 'DisplayName']/@Data, @Key)"/>
        <xsl:variable name="displayName" select="string(Value[@Name = 'DisplayName']/@Data)"/>
        <xsl:variable name="name">
          <xsl:choose>
            <xsl:when test="normalize-space($displayName) != ''">
              <xsl:value-of select="$displayName"/>
            </xsl:when>
            <xsl:otherwise>
              <xsl:value-of select="@Key"/>
            </xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:call-template name="leaf">
          <xsl:with-param name="entry" select="concat('A', position())"/>
          <xsl:with-param name="section" select="concat('A', position())"/>
          <xsl:with-param name="label">
            <xsl:call-template name="nameOrUnnamed">
              <xsl:with-param name="name" select="string($name)"/>
            </xsl:call-template>
          </xsl:with-param>
          <xsl:with-param name="title" select="string($name)"/>
        </xsl:call-template>
      </xsl:for-each>
    </div>
  </xsl:template>

  <!-- A blank name would leave a link nobody can click. -->
  <xsl:template name="nameOrUnnamed">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="normalize-space($name) != ''">
        <xsl:value-of select="$name"/>
      </xsl:when>
      <xsl:otherwise>@@tree.unnamed@@</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
