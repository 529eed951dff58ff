<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>layout</name>
    <message>
        <source>源图片文件（0个）</source>
        <translation>Source images (0)</translation>
    </message>
    <message>
        <source>切换显示样式</source>
        <translation>Switch view</translation>
    </message>
    <message>
        <source>方块样式</source>
        <translation>Tiles</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>列表样式</source>
        <translation>List</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>分辨率</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>File size</translation>
    </message>
    <message>
        <source>预计大小</source>
        <translation>Estimated</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>原图</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>效果图</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>图片压缩</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>效果级别：</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>输出目录：</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>点击选择导出目录</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>点击打开导出目录</source>
        <translation>Open the output folder</translation>
    </message>
    <message>
        <source>结果不更小时保留原图</source>
        <translation>Never larger</translation>
    </message>
    <message>
        <source>压缩后不比原图小的图片，直接复制原图（同名同格式）</source>
        <translation>An image that would not get smaller is copied as it is (same name and format)</translation>
    </message>
    <message>
        <source>保持文件夹结构</source>
        <translation>Keep structure</translation>
    </message>
    <message>
        <source>添加文件夹时，图片写入输出目录中相同的子文件夹</source>
        <translation>Images from an added folder go to the same sub-folders of the output folder</translation>
    </message>
    <message>
        <source>去除位置信息</source>
        <translation>Remove location</translation>
    </message>
    <message>
        <source>去除GPS位置和相机序列号，保留方向、色彩配置和拍摄时间</source>
        <translation>Removes the GPS position and the camera&apos;s serial numbers; keeps orientation, colour profile and capture time</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>版本信息：</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>官方网址：</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>在线客服：</source>
        <translation>Support:</translation>
    </message>
    <message>
        <source>点击连接客服</source>
        <translation>Contact support</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>正在加载...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>菜单</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add files</translation>
    </message>
    <message>
        <source>添加文件夹</source>
        <translation>Add folder</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>Clear list</translation>
    </message>
    <message>
        <source>批量转换</source>
        <translation>Compress all</translation>
    </message>
    <message>
        <source>首页</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>点击添加文件，或拖拽文件到此处</source>
        <translation>Click to add files, or drop files here</translation>
    </message>
    <message>
        <source>操作页面</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>官方网站</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>在线客服</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Ver. </translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>导出完成</source>
        <translation>Export finished</translation>
    </message>
    <message>
        <source>前往导出文件位置</source>
        <translation>Open output folder</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在导出第</source>
        <translation>Exporting image</translation>
    </message>
    <message>
        <source>张图片，请稍等...</source>
        <translation>— please wait...</translation>
    </message>
    <message>
        <source>正在导出...</source>
        <translation>Exporting...</translation>
    </message>
    <message>
        <source>个人中心</source>
        <translation>My account</translation>
    </message>
    <message>
        <source>昵称：</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>ID：</source>
        <translation>ID: </translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Kestrune图片压缩软件</source>
        <translation>Kestrune Image Compressor</translation>
    </message>
    <message>
        <source>双击对比原图与效果图</source>
        <translation>Double-click to compare the original with the result</translation>
    </message>
    <message>
        <source>图片对比</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>正在生成效果图…</source>
        <translation>Making the result…</translation>
    </message>
    <message>
        <source>无法生成效果图</source>
        <translation>The result cannot be made</translation>
    </message>
    <message>
        <source>适合</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>原图 ⇄ 效果图</source>
        <translation>Original ⇄ Result</translation>
    </message>
    <message>
        <source>按住空格键也可切换</source>
        <translation>Or hold the Space key to swap</translation>
    </message>
    <message>
        <source>结构相似度（SSIM）：1.000 表示与原图完全相同</source>
        <translation>Structural similarity (SSIM): 1.000 means identical to the original</translation>
    </message>
    <message>
        <source>SSIM …</source>
        <translation>SSIM …</translation>
    </message>
</context>
<context>
    <name>window</name>
    <message>
        <source>登录</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>请等待文件加载完成后重试！</source>
        <translation>Please wait until the files have loaded, then try again.</translation>
    </message>
    <message>
        <source>当前有图片正在转换，</source>
        <translation>Images are being compressed.</translation>
    </message>
    <message>
        <source>是否停止转换？</source>
        <translation>Stop compressing?</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Error:主窗口无法注册拖拽</source>
        <translation>Error: the main window cannot accept dropped files</translation>
    </message>
    <message>
        <source>是否从列表中移除该图片？</source>
        <translation>Remove this image from the list?</translation>
    </message>
    <message>
        <source>是否清空整个列表？</source>
        <translation>Clear the whole list?</translation>
    </message>
    <message>
        <source>图片 (%1)</source>
        <translation>Images (%1)</translation>
    </message>
    <message>
        <source>软件教程</source>
        <translation>Tutorial</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>问题反馈</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About</translation>
    </message>
    <message>
        <source>个人中心</source>
        <translation>My account</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>选择导出目录</source>
        <translation>Choose the output folder</translation>
    </message>
    <message>
        <source>输出目录不存在，请重新选择！</source>
        <translation>The output folder does not exist. Please choose another one.</translation>
    </message>
    <message>
        <source>无法加载服务模块 %1：%2</source>
        <translation>Cannot load the service module %1: %2</translation>
    </message>
    <message>
        <source>服务模块 %1 的创建函数未设置</source>
        <translation>The service module %1 has no factory function set</translation>
    </message>
    <message>
        <source>服务模块 %1 缺少创建函数 %2：%3</source>
        <translation>The service module %1 lacks the factory function %2: %3</translation>
    </message>
    <message>
        <source>服务模块 %1 未能创建服务</source>
        <translation>The service module %1 did not create its service</translation>
    </message>
    <message>
        <source>磁盘( %1 )剩余空间过小！</source>
        <translation>The disk (%1) is almost full!</translation>
    </message>
    <message>
        <source>请及时清理磁盘( %1 )，避免影响程序的正常运行!</source>
        <translation>Please free space on the disk (%1) so the program keeps working.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>当前软件文件损坏！</source>
        <translation>The program&apos;s files are damaged!</translation>
    </message>
    <message>
        <source>请重新下载并安装。</source>
        <translation>Please download and install it again.</translation>
    </message>
    <message>
        <source>导出成功</source>
        <translation>Export succeeded</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>成功%1个，失败%2个</source>
        <translation>%1 succeeded, %2 failed</translation>
    </message>
    <message>
        <source>文件夹是只读的</source>
        <translation>the folder is read-only</translation>
    </message>
    <message>
        <source>磁盘空间已满</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>没有写入权限</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>数据文件夹无法写入（%1），添加的图片无法载入：
%2</source>
        <translation>The data folder cannot be written (%1); added images cannot be loaded:
%2</translation>
    </message>
    <message>
        <source>有%1个不支持的文件格式无法载入！</source>
        <translation>%1 files have an unsupported format and were not added.</translation>
    </message>
    <message>
        <source>文件夹中没有可支持的图片格式！</source>
        <translation>The folder has no images in a supported format.</translation>
    </message>
    <message>
        <source>选中的文件夹中有%1个不支持的文件！</source>
        <translation>The chosen folders hold %1 unsupported files.</translation>
    </message>
    <message>
        <source>该目录下有%1个不支持的文件！</source>
        <translation>This folder holds %1 unsupported files.</translation>
    </message>
    <message>
        <source>请添加支持的文件格式！</source>
        <translation>Please add files in a supported format.</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>计算中...</source>
        <translation>Estimating...</translation>
    </message>
    <message>
        <source>保留原图</source>
        <translation>Kept original</translation>
    </message>
    <message>
        <source>源图片文件（%1个）</source>
        <translation>Source images (%1)</translation>
    </message>
    <message>
        <source>整个列表在当前效果级别下的原大小与预计大小</source>
        <translation>Size of the whole list now and estimated at the current level</translation>
    </message>
    <message>
        <source>正在关闭程序...</source>
        <translation>Closing the program...</translation>
    </message>
    <message>
        <source>正在清空列表数据...</source>
        <translation>Clearing the list...</translation>
    </message>
    <message>
        <source>正在停止转换...</source>
        <translation>Stopping...</translation>
    </message>
    <message>
        <source>前往导出文件位置</source>
        <translation>Open output folder</translation>
    </message>
    <message>
        <source>联系客服</source>
        <translation>Get help</translation>
    </message>
    <message>
        <source>图片处理进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>新版本更新提示</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>此安装没有设置更新来源，无法在线检查新版本。</source>
        <translation>This installation has no update source, so it cannot check for new versions online.</translation>
    </message>
    <message>
        <source>请通过安装本程序的渠道获取新版本。</source>
        <translation>Please get new versions where you installed this program from.</translation>
    </message>
    <message>
        <source>无法获取更新信息，请检查网络后重试。</source>
        <translation>Cannot get the update information. Check the network and try again.</translation>
    </message>
    <message>
        <source>当前已是最新版！</source>
        <translation>You have the latest version.</translation>
    </message>
    <message>
        <source>检测到新版本，是否更新？</source>
        <translation>A new version is available. Update now?</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Error:无法本产品路径</source>
        <translation>Error: cannot find the program&apos;s path</translation>
    </message>
    <message>
        <source>Error:无法启动更新器,%1</source>
        <translation>Error: cannot start the updater, %1</translation>
    </message>
    <message>
        <source>Error:更新信息格式错误,</source>
        <translation>Error: the update information is malformed, </translation>
    </message>
    <message>
        <source>Error:更新信息缺少版本号</source>
        <translation>Error: the update information has no version</translation>
    </message>
    <message>
        <source>Error:更新信息的下载地址无效</source>
        <translation>Error: the update information&apos;s download address is invalid</translation>
    </message>
    <message>
        <source>Error:更新信息的SHA-256无效</source>
        <translation>Error: the update information&apos;s SHA-256 is invalid</translation>
    </message>
    <message>
        <source>Error:更新信息的文件大小无效</source>
        <translation>Error: the update information&apos;s file size is invalid</translation>
    </message>
    <message>
        <source>Error:更新信息的下载页面无效</source>
        <translation>Error: the update information&apos;s download page is invalid</translation>
    </message>
    <message>
        <source>Error:更新地址必须使用https,</source>
        <translation>Error: the update address must use https, </translation>
    </message>
    <message>
        <source>Error:更新信息请求失败,HTTP </source>
        <translation>Error: the update information request failed, HTTP </translation>
    </message>
    <message>
        <source>错误:无法加载adv模块,请重新安装程序</source>
        <translation>Error: cannot load the adv module. Please reinstall the program.</translation>
    </message>
    <message>
        <source>错误:无法获取adv模块的函数,请重新安装程序</source>
        <translation>Error: cannot find the adv module&apos;s functions. Please reinstall the program.</translation>
    </message>
    <message>
        <source>昵称：</source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>页面暂时无法显示。</source>
        <translation>The page cannot be shown right now.</translation>
    </message>
    <message>
        <source>页面加载失败，请检查网络连接后重试。</source>
        <translation>The page failed to load. Check the network connection and try again.</translation>
    </message>
    <message>
        <source>无法载入“%1”：%2</source>
        <translation>Cannot load “%1”: %2</translation>
    </message>
    <message>
        <source>文件无法打开或读取</source>
        <translation>the file cannot be opened or read</translation>
    </message>
    <message>
        <source>不支持这种图片格式</source>
        <translation>this image format is not supported</translation>
    </message>
    <message>
        <source>图片太大，超出了能处理的尺寸</source>
        <translation>the image is larger than can be handled</translation>
    </message>
    <message>
        <source>文件已损坏或不是图片</source>
        <translation>the file is damaged or not an image</translation>
    </message>
    <message>
        <source>NEF格式读取失败！</source>
        <translation>Reading the NEF file failed!</translation>
    </message>
    <message>
        <source>Kestrune 已在运行，但它在几秒内没有响应。
请关闭或结束正在运行的 Kestrune 后再启动。</source>
        <translation>Kestrune is already running but did not answer within a few seconds.
Close or end the running Kestrune, then start it again.</translation>
    </message>
    <message>
        <source>SSIM —</source>
        <translation>SSIM —</translation>
    </message>
    <message>
        <source>SSIM %1</source>
        <translation>SSIM %1</translation>
    </message>
    <message>
        <source>（%1）</source>
        <translation> (%1)</translation>
    </message>
</context>
</TS>
